#pragma once
// The program-wide table of the current language's texts (unit uPreklad).
// Every window reads its captions and messages here by language-file section
// and key; only NacistJazyk changes the table.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

namespace Texty {

// One entry of the table. def == nullptr: the default text is the key itself.
struct Entry {
    const char *section;
    const char *key;
    const char *def;
};

// Every entry, in the order the sections and keys are read from a file.
std::span<const Entry> entries();

// Keys a language file holds besides the table's entries: the file's own
// description in [SETTINGS] (read by the language pickers straight from each
// file) and the letters of the quick-filter bar in [ALPHABET].
std::span<const char *const> fileDescriptionKeys();   // section SETTINGS
inline constexpr const char *AlphabetSection = "ALPHABET";

// The letters of the quick-filter bar from [ALPHABET] of the file at `path`: the non-empty
// letters under "0" to "Pocet" - 1 in that order, at most MaxPismenAbecedy of them. The count
// is only an upper bound: the letters the file holds are read, never "Pocet" keys probed.
inline constexpr int MaxPismenAbecedy = 128;
struct Abeceda {
    QStringList pismena;
    int vynechano = 0;   // letters past MaxPismenAbecedy, left off the bar
};
Abeceda PismenaAbecedy(const QString &path);

// Fills every entry from the file: its value when the key is present (an empty
// value stays empty), its default when the file, the section or the key is
// missing. Values are cut at 2,047 characters. Nothing from an earlier load
// survives. Reports nothing.
// It also installs Qt's own translation for the file's language ("LanguageID" of
// [SETTINGS], a Windows language identifier) when the system has one.
void NacistJazyk(const QString &path);

// The language of the loaded file as a locale, for what Qt names by its locale (a calendar's
// months and days); the system's locale when the file names no language.
QLocale LocaleJazyka();

// The text of an entry; section and key match without regard to case.
// Before the first load every entry is empty. A pair that is not an entry of
// the table gives the key itself, like a key missing from the file.
QString text(QStringView section, QStringView key);
inline QString str(QStringView key) { return text(u"STRINGS", key); }

// The default an entry falls back to (the key itself, or the listed exception).
QString defaultText(QStringView section, QStringView key);

// The language file of that name: program folder + "Languages/" + the bare
// file name (any folder part of the name is dropped).
QString languageFilePath(const QString &fileName);

// [SETTINGS] entries of the loaded file.
inline QString Autor() { return text(u"SETTINGS", u"Autor"); }
inline QString FastReport() { return text(u"SETTINGS", u"FastReport"); }
inline QString License() { return text(u"SETTINGS", u"License"); }

}
