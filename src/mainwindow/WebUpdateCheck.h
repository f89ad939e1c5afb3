#pragma once
// The update check against the update server: reads the information page, compares the
// versions and, as the caller's events allow, downloads the offered file into the target
// folder or opens its address with the desktop. A downloaded file is never started.
#include <QObject>
#include <QString>
#include <functional>

#include "platform/WebUpdate.h"

class TmxWebUpdate : public QObject {
    Q_OBJECT
public:
    explicit TmxWebUpdate(QObject *parent = nullptr);

    struct {
        QString Version;   // the version installed now
        QString URL;       // its information page
    } ProductInfo;
    QString TargetFolder;  // where a download lands (trailing "/")
    // The offered file is not downloaded: its http or https address is opened with the
    // desktop (a program is never replaced from inside it here).
    bool OpenDownloadAddress = false;
    HttpLimits InfoLimits;       // for the information pages
    HttpLimits DownloadLimits;   // for the offered file
    QString InfoCaption;         // caption of the information window

    std::function<void()> OnBeforeGetInfo, OnAfterGetInfo, OnNoUpdateFound;
    // The information page could not be read or offers no product and version.
    std::function<void(const QString &error)> OnInfoError;
    std::function<void(const QString &current, bool &mayUpdate, const QString &offered)> OnUpdateAvailable;
    std::function<void(bool &showInfo)> OnBeforeShowInfo;
    std::function<void(const QString &fileName, bool &overwrite)> OnClientFileExists;
    // After every download attempt: whether the whole file arrived, where, and why not.
    std::function<void(bool ok, const QString &path, const QString &error)> OnAfterDownload;
    // The information window with the page; true when the user goes on.
    std::function<bool(const QByteArray &page, const QString &caption)> ShowInfoWindow;

    // The last page read.
    const UpdateInfo &Info() const { return m_info; }
    bool Busy() const { return m_busy; }

    // One check; returns at once while another runs. The window keeps working meanwhile.
    void CheckForUpdate();

private:
    bool m_busy = false;
    UpdateInfo m_info;
};
