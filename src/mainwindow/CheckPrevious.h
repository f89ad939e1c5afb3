#pragma once
// One running instance per executable path. The first start holds a lock file
// and listens on a local socket; a later start asks it to come to the front and
// ends. The lock of a killed instance is recognised as stale, so it never
// blocks the next start. An instance whose window has closed hands over no more:
// a later start waits for it to end, then goes on as the first.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;
class TmainForm;

class InstanceGuard : public QObject {
    Q_OBJECT
public:
    // key: the text that identifies "the same program" (the executable path);
    // folder: where the lock and the socket live (private to the user).
    InstanceGuard(const QString &key, const QString &folder, QObject *parent = nullptr);
    ~InstanceGuard() override;

    // True when another instance runs: it was asked to raise its window and this
    // process must end now. False when this process is the first one and goes on.
    bool anotherInstanceRuns();

    QString lockPath() const { return m_base + QStringLiteral(".lock"); }
    // A socket's path must fit in about 100 bytes: it lies in the folder when that is
    // short enough, else in a private folder of the user under the temporary folder
    // or /tmp, named by a hash of the lock's path. Empty when no such place exists.
    QString socketPath() const { return m_socket; }
    bool registered() const { return m_server != nullptr; }

    // This instance's window has closed: later starts are told it is ending
    // instead of being handed over to it.
    void stopHandingOver();

    // How long a later start waits for an ending instance before it goes on
    // without the single-instance service.
    static int CekaniNaKonecMs;

    static QString defaultFolder();
    static QString nameFor(const QString &key);   // "tabulon-" + hash of the key

Q_SIGNALS:
    // A later start wants the first instance's window in front.
    void raiseRequested();

private:
    enum class Odpoved { Predano, Konci, Nic };
    Odpoved askRunningInstance();
    bool becomeFirst();
    void onNewConnection();

    QString m_base;
    QString m_socket;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_konci = false;
};

// The program entry's check: the key is the executable's full path. On false the
// returned guard must live until the process ends; raiseRequested then reaches
// the main window.
bool KontrolaPredchoziInstance(InstanceGuard *&guard);

// Ties the program's end to its main window: once the window's close has done its
// work the program ends, whatever other window is still open or hidden, and from
// the close on `guard` (may be null) hands no start over to it.
void SpojitKonecSOknem(TmainForm &form, InstanceGuard *guard);
