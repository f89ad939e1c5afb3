#pragma once
// INI file with Windows profile semantics: section and key names match without
// regard to case, values are cut at 2,047 characters, blanks around a value and
// one pair of enclosing quotes are removed on read. Sections, keys and comments
// the program does not know survive a write. Writes are atomic (temp + rename).
#include <QString>
#include <QStringList>

class IniFile {
public:
    static constexpr int MaxValueLength = 2047;

    explicit IniFile(const QString &path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString fileName() const;
    // Reads values whole instead of cutting them at MaxValueLength (files of our own
    // whose values may be longer than the profile functions take).
    void setReadWholeValues(bool on);

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    double ReadFloat(const QString &section, const QString &key, double def) const;

    // Changes are kept in memory until UpdateFile(); the destructor does not write.
    // A name that would read back as another entry (a key starting with "[" or ";" or
    // holding "=", a section name holding "]", any line break) is refused: false,
    // with errorString(), and nothing changes.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);
    bool WriteFloat(const QString &section, const QString &key, double value);

    // A section counts as existing when it holds at least one key.
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const;      // key names in file order
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    // "Pocet" + "Polozka<i>" list convention; the file is looked at once per call.
    QStringList ReadList(const QString &section) const;
    void WriteList(const QString &section, const QStringList &items);

    // Writes the file atomically; false (with errorString()) when it cannot be written,
    // and the changes stay pending. The file is read again first, so changes another
    // IniFile saved meanwhile are kept; reads also follow a file replaced by another writer.
    bool UpdateFile();
    QString errorString() const;

    // How often any IniFile looked at its file on disk (for tests).
    static quint64 fileChecks();

private:
    struct Impl;
    Impl *d;
};
