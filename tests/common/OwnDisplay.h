#pragma once
// An X server of a run's own (Xvfb), gone with it; with a window manager on it when asked and
// one is installed. Header only: the tests and the benchmarks share it.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <optional>

class OwnDisplay {
public:
    ~OwnDisplay()
    {
        for (QProcess *p : {&m_manager, &m_server}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished();
        }
    }
    static QString xvfb() { return QStandardPaths::findExecutable(QStringLiteral("Xvfb")); }
    // The display's name (":N"), or nothing when no server would start.
    std::optional<QString> start(const QString &size = QStringLiteral("1920x1080x24"))
    {
        const QString server = xvfb();
        if (server.isEmpty())
            return std::nullopt;
        for (int n = 90; n < 160; ++n) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QFileInfo::exists(socket) || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_server.setStandardOutputFile(QProcess::nullDevice());
            m_server.setStandardErrorFile(QProcess::nullDevice());
            m_server.start(server, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"), size,
                                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted(5000))
                return std::nullopt;
            for (int waited = 0; waited < 100 && m_server.state() == QProcess::Running; ++waited) {
                if (QFileInfo::exists(socket))
                    return m_display = QStringLiteral(":%1").arg(n);
                QThread::msleep(50);
            }
            m_server.kill();
            m_server.waitForFinished();
        }
        return std::nullopt;
    }
    // Starts the first installed window manager on the display; its name, or nothing.
    QString startWindowManager()
    {
        for (const char *name : {"openbox", "xfwm4", "metacity", "twm"}) {
            const QString wm = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (wm.isEmpty() || m_display.isEmpty())
                continue;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), m_display);
            m_manager.setProcessEnvironment(env);
            m_manager.setStandardOutputFile(QProcess::nullDevice());
            m_manager.setStandardErrorFile(QProcess::nullDevice());
            m_manager.start(wm, {});
            if (!m_manager.waitForStarted(5000))
                continue;
            QThread::msleep(500);   // it takes the screen's root before the first window comes
            if (m_manager.state() == QProcess::Running)
                return QString::fromLatin1(name);
        }
        return {};
    }

private:
    QProcess m_server, m_manager;
    QString m_display;
};
