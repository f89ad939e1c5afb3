#pragma once
// An SMTP server on the loopback for tests that send mail: it speaks enough of the protocol
// (EHLO, STARTTLS, AUTH PLAIN and LOGIN, MAIL, RCPT, DATA) in a thread of its own and keeps
// what it received, so that blocking clients on the test's thread get answers.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSet>

#include "common/LoopbackServerThread.h"

class LocalSmtpServer {
public:
    struct Options {
        QByteArray user, password;          // AUTH is offered (and required) when user is set
        QByteArray certificatePem, keyPem;  // STARTTLS is offered when set; AUTH only after it
        QSet<QByteArray> refused;           // recipients answered 550
        bool keep = true;                   // false: messages are only counted
        int tlsFrom = 0;                    // STARTTLS is offered from this connection (0 the first) on
        bool denyStartTls = false;          // STARTTLS offered, then answered 454
        bool breakStartTls = false;         // STARTTLS answered 220, then `afterStartTls` in clear in
        QByteArray afterStartTls;           // place of the encryption, and the connection closed
        QByteArray startTlsLine = "STARTTLS";   // how the EHLO reply offers it
        QByteArray stallAt;                 // "greeting", or a verb ("MAIL", "DATA" for the data's
                                            // end, "QUIT"): from there on the server says nothing
                                            // more and keeps the connection open
        int greetingDelayMs = 0;
    };
    struct Message {
        QByteArray from;
        QList<QByteArray> recipients;
        QByteArray data;                     // as received, dot-stuffing undone
        bool tls = false;                    // came over TLS
        QByteArray user;                     // who logged in ("" without a login)
    };

    LocalSmtpServer();
    explicit LocalSmtpServer(const Options &options);
    ~LocalSmtpServer();
    LocalSmtpServer(const LocalSmtpServer &) = delete;
    LocalSmtpServer &operator=(const LocalSmtpServer &) = delete;

    quint16 port() const { return m_port; }
    QList<Message> messages() const;
    int received() const;   // messages accepted, kept or not
    int connections() const;
    // Every password given to AUTH and whether it came over TLS.
    QList<QPair<QByteArray, bool>> passwordsSeen() const;

    // Used by the server thread.
    const Options &options() const { return m_options; }
    void received(const Message &m);
    int connected();   // the connection's number, from 0
    void passwordSeen(const QByteArray &password, bool tls);

private:
    Options m_options;
    LoopbackServerThread m_thread;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<Message> m_messages;
    QList<QPair<QByteArray, bool>> m_passwords;
    int m_connections = 0;
    int m_received = 0;
};
