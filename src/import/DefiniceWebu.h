#pragma once
// Site definition files of the web import: where they lie, which are offered, the addresses
// they build and how a data item is cut out of a page.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class IniFile;

namespace DefiniceWebu {

// The folders holding definitions: the user's (where the definition update installs) first,
// then the program folder's.
QStringList folders();
// A definition by its file name; only the name counts, whatever folder it carries. The user's
// copy wins; a name found in neither folder gives the program folder's path.
QString path(const QString &name);
// The names offered for a kind, from every folder, each once, sorted by file name. "film" and
// "knihy": [VERZE] Program equal to `programVersion` and [VERZE] Import equal to the kind;
// "picture": [VERZE] funkce equal to "picture".
QStringList list(const QString &kind, const QString &programVersion);

}

// One site definition, read once.
class SiteDefinition {
public:
    // A missing or unreadable file reads as every key's default.
    explicit SiteDefinition(const QString &file);
    ~SiteDefinition();
    SiteDefinition(const SiteDefinition &) = delete;
    SiteDefinition &operator=(const SiteDefinition &) = delete;

    bool exists() const { return m_exists; }
    const IniFile &ini() const { return *m_ini; }

    QString server, searchStart, searchEnd, idStart, idEnd, itemStart, itemEnd, coverStart;
    bool utf = false;   // [URL] UTF is "true": pages are UTF-8 and search terms lose their accents
    bool get = true;    // [URL] GET is "true": the item page is fetched again by a plain request

    // searchStart + the term percent-encoded in the site's charset (UTF-8 or Windows-1250) + searchEnd.
    QString searchAddress(const QString &term) const;
    // The item's ID in a browser address: the address must start with idStart and, when idEnd
    // is set, end with it (letter case ignored); the ID is then the address from the length of
    // idStart on, at most length(address) - length(idEnd) characters. Empty otherwise.
    QString itemId(const QString &address) const;
    // itemStart + id + itemEnd; empty for an empty ID.
    QString itemAddress(const QString &id) const;
    // coverStart + the cover item's value, used only when it is an http or https address.
    QString coverAddress(const QString &value) const;

private:
    std::unique_ptr<IniFile> m_ini;
    bool m_exists = false;
};

// Whether the address is an http or https one with a host.
bool JeWebovaAdresa(const QString &address);

// The page text of a page's lines: each line followed by CR LF, then every CR and LF removed.
QString TextStranky(const QStringList &lines);
QString OdstranitKonceRadku(const QString &text);
// Without every run from "<" up to and including the next ">" (a "<" without one drops the
// rest) and without TAB characters; not trimmed.
QString OdstranitHtmlZnacky(const QString &text);
// The text with its HTML character references (named, decimal and hexadecimal, each closed by
// ";") turned into their characters; anything else left as it is.
QString DekodovatEntity(const QString &text);
// The value of a data item: the keys of `section` of the definition applied to the page lines.
// Empty when the item is not on the page. The value's character references are decoded last
// but for the cut of Oriznout, so a definition's own replacements still meet them.
QString NactiUdaj(const IniFile &definition, const QStringList &lines, const QString &section);

// The picture kind of a file's (or data's) first five bytes: 0 none, 1 JPEG, 2 GIF, 3 bitmap,
// 4 PNG, 5 TIFF. A missing file or one shorter than five bytes is 0.
int ZjistitTypObrazku(const QString &file);
int ZjistitTypObrazku(const QByteArray &firstBytes);
