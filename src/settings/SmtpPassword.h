#pragma once
// The e-mail password as Settings.ini keeps it: sealed with a random key of
// this user (libsodium secretbox), so the file never holds it in clear.
#include <QString>

namespace SmtpPassword {

enum class Kind {
    Empty,      // no password stored
    Sealed,     // ours, opened with the user's key
    Plain,      // an older file's plain text, taken as the password
    Windows,    // protected by Windows on another system: cannot be read here
    Unreadable  // ours, but the key is missing or the value was damaged
};

struct Opened {
    Kind kind = Kind::Empty;
    QString password;   // empty unless Sealed or Plain
};

// The key file: KorenDat + "SmtpPassword.key" (created with mode 0600).
QString defaultKeyFile();

// The stored text of `password` (empty for an empty password). The key file is
// created on first use. False (with `error`) when no key can be had; the
// password is then not to be stored at all.
bool seal(const QString &password, QString &stored, QString *error = nullptr,
          const QString &keyFile = defaultKeyFile());

// What a stored text holds.
Opened open(const QString &stored, const QString &keyFile = defaultKeyFile());

} // namespace SmtpPassword
