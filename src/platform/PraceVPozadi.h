#pragma once
// File work of one run (pictures decoded, scaled and written, files copied) handed to
// worker threads while the run goes on, a bounded number at a time so that a long list
// never holds all its pictures in memory. Failures are kept with the order in which their
// work was handed over, so a run reports them as a serial run would.
#include <QList>
#include <QString>
#include <QThreadPool>
#include <condition_variable>
#include <functional>
#include <mutex>

class PraceVPozadi {
public:
    struct Selhani {
        qsizetype poradi;   // 0-based order of the work handed over
        QString pricina;
    };

    PraceVPozadi();
    ~PraceVPozadi();   // waits for what is still running
    PraceVPozadi(const PraceVPozadi &) = delete;
    PraceVPozadi &operator=(const PraceVPozadi &) = delete;

    // Hands over one piece of work, which returns an empty text or why it failed (an
    // exception counts as a failure); waits while too many are pending. Returns its order.
    qsizetype zadat(std::function<QString()> prace);
    // Whether any work has failed so far.
    bool selhalo() const;
    // Waits for all the work; the failures in handing-over order.
    QList<Selhani> dokoncit();

private:
    QThreadPool m_vlakna;
    mutable std::mutex m_zamek;
    std::condition_variable m_uvolneno;
    int m_bezi = 0;
    qsizetype m_poradi = 0;
    QList<Selhani> m_selhani;
};
