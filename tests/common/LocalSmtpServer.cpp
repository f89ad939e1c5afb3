/*
 * Plays the server's side of SMTP conversations and records what clients send. Listener makes a
 * Session for each connection; its read() moves bytes into m_buffer, process() cuts them into
 * command lines or message data, and command() answers a line. m_inData and m_step say how the
 * next bytes are to be understood: as mail text, as part of a login or as a verb. Finished
 * messages and passwords go to the LocalSmtpServer under m_mutex, from which the test's thread
 * takes copies; the options stay unchanged after construction and are read without the lock.
 */
#include "common/LocalSmtpServer.h"

#include <QMutexLocker>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// One client's conversation, living on the server thread; it deletes itself once its socket
// disconnects, or goes with the Listener, its parent.
class Session : public QObject {
public:
    Session(LocalSmtpServer *owner, qintptr descriptor) : m_owner(owner)
    {
        m_socket = new QSslSocket(this);
        m_socket->setSocketDescriptor(descriptor);
        m_socket->setReadBufferSize(64 * 1024);
        m_buffer.reserve(64 * 1024);
        const auto &o = owner->options();
        // connected() also counts the connection, so it is called just once per session. With
        // tlsFrom at 1, connection 0 gets no STARTTLS and the next one does.
        const int number = owner->connected();
        m_offersTls = !o.certificatePem.isEmpty() && number >= o.tlsFrom;
        if (m_offersTls)
            m_socket->setSslConfiguration(LoopbackServerThread::serverTls(o.certificatePem, o.keyPem));
        connect(m_socket, &QSslSocket::readyRead, this, [this] { read(); });
        connect(m_socket, &QSslSocket::disconnected, this, &QObject::deleteLater);
        if (o.stallAt == "greeting")
            m_stalled = true;
        else if (o.greetingDelayMs > 0)
            QTimer::singleShot(o.greetingDelayMs, this, [this] { say("220 localhost ESMTP test server"); });
        else
            say("220 localhost ESMTP test server");
    }

private:
    void say(const QByteArray &line)
    {
        // A stalled session still reads, but every reply is dropped here, so the client sees an
        // open connection that stays silent.
        if (!m_stalled)
            m_socket->write(line + "\r\n");
    }
    bool tls() const { return m_socket->isEncrypted(); }
    bool offersAuth() const
    {
        const auto &o = m_owner->options();
        // Where STARTTLS is offered, AUTH waits for the encryption; on a connection without that
        // offer it is available in clear at once.
        return !o.user.isEmpty() && (tls() || !m_offersTls);
    }

    // Read a piece at a time into a buffer that keeps its room: the server's own memory work
    // stays small and even, whatever the heap of the process around it looks like.
    void read()
    {
        char piece[16384];
        for (qint64 n; (n = m_socket->read(piece, sizeof piece)) > 0;) {
            m_buffer.append(piece, n);
            process();
            // A command may have closed the connection, and what is still unread then gets no
            // answer.
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                return;
        }
    }

    void process()
    {
        for (;;) {
            if (m_inData) {
                // The data is searched for its end once, as it arrives; a server that keeps
                // nothing keeps only the last bytes, where an end may begin. Its cost stays the
                // same whatever pieces the client sends in.
                const bool keep = m_owner->options().keep;
                // The line break before the closing dot was removed with the DATA command's own
                // line, so an empty message shows only as ".\r\n" at the very start.
                const bool empty = !m_dataSeen && m_buffer.startsWith(".\r\n");
                // The end mark has five bytes, of which up to four may have been searched already.
                // With 10 bytes scanned and "\r\n." as the last three, the search resumes at 6 and
                // finds the mark once the rest arrives.
                const qsizetype end = empty ? -1 : m_buffer.indexOf("\r\n.\r\n", std::max<qsizetype>(0, m_scanned - 4));
                if (end < 0 && !empty) {
                    m_scanned = m_buffer.size();
                    if (!keep && m_buffer.size() > 4) {
                        m_buffer.remove(0, m_buffer.size() - 4);
                        m_scanned = 4;
                        m_dataSeen = true;
                    }
                    return;
                }
                // Keeps the line break that ends the last line: for "Hi\r\n.\r\n" the end is at 2,
                // the data is the 4 bytes "Hi\r\n", and 7 bytes leave the buffer.
                QByteArray data = empty || !keep ? QByteArray() : m_buffer.left(end + 2);
                m_buffer.remove(0, empty ? 3 : end + 5);
                m_scanned = 0;
                m_dataSeen = false;
                // A client doubles a dot that starts a line. The first line has no line break
                // before it, so it needs the separate test below.
                data.replace("\r\n..", "\r\n.");
                if (data.startsWith(".."))
                    data.remove(0, 1);
                m_message.data = data;
                m_message.tls = tls();
                m_message.user = m_user;
                // Stalls before received(), so this message is neither counted nor kept.
                if (m_owner->options().stallAt == "DATA") {
                    m_stalled = true;
                    return;
                }
                m_owner->received(m_message);
                m_message = {};
                m_inData = false;
                say("250 2.0.0 queued");
                // The buffer may already hold the next command, for which no further readyRead
                // need come.
                continue;
            }
            const qsizetype eol = m_buffer.indexOf("\r\n");
            if (eol < 0)
                return;
            const QByteArray line = m_buffer.left(eol);
            m_buffer.remove(0, eol + 2);
            command(line);
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                return;
        }
    }

    void login(const QByteArray &user, const QByteArray &password)
    {
        // Noted before the check, so wrong passwords are recorded as well.
        m_owner->passwordSeen(password, tls());
        const auto &o = m_owner->options();
        if (user == o.user && password == o.password) {
            m_user = user;
            say("235 2.7.0 Authentication successful");
        } else {
            say("535 5.7.8 Authentication credentials invalid");
        }
    }

    void command(const QByteArray &line)
    {
        // In the middle of a login the line is credentials, not a verb, so these steps come before
        // the verb is cut out and before stallAt is looked at.
        if (m_step == Step::LoginUser) {
            m_loginUser = QByteArray::fromBase64(line);
            m_step = Step::LoginPassword;
            say("334 UGFzc3dvcmQ6");
            return;
        }
        if (m_step == Step::LoginPassword) {
            // Reset first, so that after a failed login the next line is read as a command again.
            m_step = Step::None;
            login(m_loginUser, QByteArray::fromBase64(line));
            return;
        }
        if (m_step == Step::Plain) {
            m_step = Step::None;
            plain(line);
            return;
        }
        const qsizetype sp = line.indexOf(' ');
        const QByteArray verb = (sp < 0 ? line : line.left(sp)).toUpper();
        const QByteArray arg = sp < 0 ? QByteArray() : line.mid(sp + 1);
        const auto &o = m_owner->options();
        // The verb is in upper case here, so stallAt must be too. DATA itself is still answered;
        // its stall comes in process(), at the end of the data.
        if (verb == o.stallAt && verb != "DATA")
            m_stalled = true;
        if (m_stalled)
            return;
        if (verb == "EHLO") {
            // A hyphen after the code says that more lines follow; the line with a space ends the
            // reply, so it has to come last.
            say("250-localhost");
            if (m_offersTls && !tls())
                say("250-" + o.startTlsLine);
            if (offersAuth())
                say("250-AUTH PLAIN LOGIN");
            say("250 8BITMIME");
        } else if (verb == "HELO") {
            say("250 localhost");
        } else if (verb == "STARTTLS" && m_offersTls && o.denyStartTls) {
            say("454 4.7.0 TLS not available due to temporary reason");
        } else if (verb == "STARTTLS" && m_offersTls && o.breakStartTls) {
            say("220 go ahead");
            // Written raw, without an added line break, and flushed before the close.
            m_socket->write(o.afterStartTls);
            m_socket->flush();
            m_socket->disconnectFromHost();
        } else if (verb == "STARTTLS" && m_offersTls && !tls()) {
            say("220 2.0.0 Ready to start TLS");
            // The go-ahead must leave in clear before the handshake starts, as the client waits
            // for it to begin its own.
            m_socket->flush();
            m_socket->startServerEncryption();
        } else if (verb == "AUTH" && offersAuth()) {
            const QList<QByteArray> parts = arg.split(' ');
            const QByteArray mech = parts.value(0).toUpper();
            if (mech == "PLAIN" && parts.size() > 1) {
                plain(parts[1]);
            } else if (mech == "PLAIN") {
                m_step = Step::Plain;
                // An empty challenge: the client sends its credentials on the next line, which
                // m_step leads to plain().
                say("334 ");
            } else if (mech == "LOGIN" && parts.size() > 1) {
                m_loginUser = QByteArray::fromBase64(parts[1]);
                m_step = Step::LoginPassword;
                say("334 UGFzc3dvcmQ6");
            } else if (mech == "LOGIN") {
                m_step = Step::LoginUser;
                say("334 VXNlcm5hbWU6");
            } else {
                say("504 5.5.4 Unrecognized authentication type");
            }
        } else if (verb == "MAIL") {
            if (!o.user.isEmpty() && m_user.isEmpty()) {
                say("530 5.7.0 Authentication required");
                return;
            }
            // Starts afresh, so recipients of an abandoned message do not slip into this one.
            m_message = {};
            m_message.from = address(arg);
            say("250 2.1.0 Ok");
        } else if (verb == "RCPT") {
            const QByteArray to = address(arg);
            // Compared byte for byte, case included. A refused recipient is not added, so when all
            // are refused DATA is answered with 554.
            if (o.refused.contains(to)) {
                say("550 5.1.1 No such user");
                return;
            }
            m_message.recipients << to;
            say("250 2.1.5 Ok");
        } else if (verb == "DATA") {
            if (m_message.recipients.isEmpty()) {
                say("554 5.5.1 No valid recipients");
                return;
            }
            // From the next byte on, process() takes the buffer as mail text until the end mark.
            m_inData = true;
            say("354 End data with <CR><LF>.<CR><LF>");
        } else if (verb == "RSET") {
            m_message = {};
            say("250 2.0.0 Ok");
        } else if (verb == "NOOP") {
            say("250 2.0.0 Ok");
        } else if (verb == "QUIT") {
            say("221 2.0.0 Bye");
            m_socket->disconnectFromHost();
        } else {
            say("502 5.5.2 Command not recognized");
        }
    }

    void plain(const QByteArray &b64)
    {
        // The decoded text is an identity to act as, the user and the password, parted by zero
        // bytes. The first is ignored, and value() gives an empty array for a part that was not
        // sent.
        const QList<QByteArray> parts = QByteArray::fromBase64(b64).split('\0');
        login(parts.value(1), parts.value(2));
    }

    static QByteArray address(const QByteArray &arg)
    {
        const qsizetype a = arg.indexOf('<'), b = arg.indexOf('>');
        // "FROM:<a> SIZE=10" gives "a"; without a pair of angle brackets the whole argument is
        // taken.
        return a >= 0 && b > a ? arg.mid(a + 1, b - a - 1) : arg;
    }

    enum class Step { None, Plain, LoginUser, LoginPassword };
    LocalSmtpServer *m_owner;
    QSslSocket *m_socket;
    QByteArray m_buffer, m_user, m_loginUser;
    LocalSmtpServer::Message m_message;
    bool m_inData = false;
    bool m_dataSeen = false;    // data was dropped already: a dot at the buffer's start ends no message
    qsizetype m_scanned = 0;    // of the data in the buffer, searched already
    bool m_offersTls = false;
    bool m_stalled = false;
    Step m_step = Step::None;
};

class Listener : public QTcpServer {
public:
    explicit Listener(LocalSmtpServer *owner) : m_owner(owner) {}

protected:
    // Takes the bare descriptor in place of the base class, so no pending connections queue up;
    // the Session makes its own QSslSocket, which can start in clear and turn to TLS later.
    void incomingConnection(qintptr descriptor) override { (new Session(m_owner, descriptor))->setParent(this); }

private:
    LocalSmtpServer *m_owner;
};

} // namespace

LocalSmtpServer::LocalSmtpServer() : LocalSmtpServer(Options()) {}

LocalSmtpServer::LocalSmtpServer(const Options &options) : m_options(options)
{
    // Its sessions are the listener's children: all go when the thread ends.
    m_port = m_thread.start([this] { return new Listener(this); });
}

LocalSmtpServer::~LocalSmtpServer()
{
    // The sessions use m_mutex and the lists, which are destroyed before m_thread, so the thread
    // must end first.
    m_thread.stop();
}

QList<LocalSmtpServer::Message> LocalSmtpServer::messages() const
{
    QMutexLocker lock(&m_mutex);
    return m_messages;
}

int LocalSmtpServer::connections() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

QList<QPair<QByteArray, bool>> LocalSmtpServer::passwordsSeen() const
{
    QMutexLocker lock(&m_mutex);
    return m_passwords;
}

void LocalSmtpServer::received(const Message &m)
{
    QMutexLocker lock(&m_mutex);
    ++m_received;
    if (m_options.keep)
        m_messages << m;
}

int LocalSmtpServer::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

int LocalSmtpServer::connected()
{
    QMutexLocker lock(&m_mutex);
    // Returns the count from before this connection, so the first one is number 0.
    return m_connections++;
}

void LocalSmtpServer::passwordSeen(const QByteArray &password, bool tls)
{
    QMutexLocker lock(&m_mutex);
    m_passwords << qMakePair(password, tls);
}
