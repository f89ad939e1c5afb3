/*
 * Work runs on a pool with one thread per processor core, and the failures are gathered under
 * m_zamek. A piece counts in m_bezi from before its start until its worker ends, which holds the
 * caller back at four pieces a thread, 32 on eight threads.
 */
#include "platform/PraceVPozadi.h"

#include <QThread>
#include <algorithm>
#include <exception>

PraceVPozadi::PraceVPozadi() { m_vlakna.setMaxThreadCount(std::max(1, QThread::idealThreadCount())); }

// The workers use the lock and the list, which are destroyed before the pool, so the wait comes
// first.
PraceVPozadi::~PraceVPozadi() { m_vlakna.waitForDone(); }

qsizetype PraceVPozadi::zadat(std::function<QString()> prace)
{
    const qsizetype poradi = m_poradi++;
    {
        // A few pieces a thread in waiting keep the threads busy.
        std::unique_lock lock(m_zamek);
        m_uvolneno.wait(lock, [&] { return m_bezi < 4 * m_vlakna.maxThreadCount(); });
        ++m_bezi;
    }
    m_vlakna.start([this, poradi, prace = std::move(prace)] {
        QString pricina;
        try {
            pricina = prace();
        } catch (const std::exception &e) {
            pricina = QString::fromUtf8(e.what());
            if (pricina.isEmpty())
                pricina = QStringLiteral("failed");
        }
        std::lock_guard lock(m_zamek);
        if (!pricina.isEmpty())
            m_selhani.append({poradi, pricina});
        --m_bezi;
        m_uvolneno.notify_all();
    });
    return poradi;
}

bool PraceVPozadi::selhalo() const
{
    std::lock_guard lock(m_zamek);
    return !m_selhani.isEmpty();
}

QList<PraceVPozadi::Selhani> PraceVPozadi::dokoncit()
{
    // Waiting under the lock would deadlock: a worker needs it to finish.
    m_vlakna.waitForDone();
    std::lock_guard lock(m_zamek);
    QList<Selhani> out = m_selhani;
    std::sort(out.begin(), out.end(), [](const Selhani &a, const Selhani &b) { return a.poradi < b.poradi; });
    return out;
}
