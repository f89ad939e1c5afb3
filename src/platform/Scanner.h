#pragma once
// Scanners through SANE: the device list and one image from a chosen device.
#include <QImage>
#include <QString>
#include <QStringList>

class ScannerSession {
public:
    // Loads SANE; available() is false when it cannot be initialised.
    ScannerSession();
    ~ScannerSession();
    ScannerSession(const ScannerSession &) = delete;
    ScannerSession &operator=(const ScannerSession &) = delete;

    bool available() const { return m_ready; }
    // Device names ("test:0") with their descriptions ("Noname frontend-tester (virtual device)").
    QStringList deviceNames() const { return m_names; }
    QStringList deviceDescriptions() const { return m_descriptions; }

    // Opens the device with its default options and takes one image; any further
    // transfer is cancelled. A null image and `error` set when it fails.
    QImage acquire(const QString &deviceName, QString *error = nullptr);

private:
    bool m_ready = false;
    QStringList m_names;
    QStringList m_descriptions;
};
