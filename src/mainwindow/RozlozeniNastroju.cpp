/*
 * Keeps named toolbar layouts and the window's last state in an ini file. A list section holds the
 * layout names, and each name has a section of its own with the state as Base64 and the skin as
 * text. Loading, saving and deleting clean the given name with Jmeno and find it through the list,
 * so list and sections have to change together.
 */
#include "mainwindow/RozlozeniNastroju.h"

#include "mainwindow/Skiny.h"
#include "platform/IniFile.h"

namespace RozlozeniNastroju {

namespace {
const QString kSeznam = QStringLiteral("Layouts");
const QString kStav = QStringLiteral("mainForm @ Customizer");
const QString kStary = QStringLiteral("mainForm");

QString sekce(const QString &jmeno) { return jmeno + QStringLiteral(" @ mainForm"); }

// Ignores case but returns the position, so callers can build the section name from the spelling
// that was stored.
int najit(const QStringList &jmena, const QString &jmeno)
{
    for (int i = 0; i < jmena.size(); ++i)
        if (jmena.at(i).compare(jmeno, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QByteArray bajty(const IniFile &ini, const QString &s, const QString &k)
{
    return QByteArray::fromBase64(ini.ReadString(s, k, QString()).toLatin1());
}
} // namespace

QString Jmeno(const QString &jmeno)
{
    QString j = jmeno;
    // The name becomes part of a section header, where a bracket or a line break would cut it
    // short. " A]b\n" ends up as "Ab".
    j.remove(QLatin1Char(']'));
    j.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return j.trimmed();
}

QStringList Seznam(const IniFile &ini)
{
    QStringList jmena = ini.ReadList(kSeznam);
    jmena.removeAll(QString());
    return jmena;
}

std::optional<Rozlozeni> Nacist(const IniFile &ini, const QString &jmeno)
{
    const QStringList jmena = Seznam(ini);
    const int i = najit(jmena, Jmeno(jmeno));
    if (i < 0)
        return std::nullopt;
    const QString s = sekce(jmena.at(i));
    return Rozlozeni{bajty(ini, s, QStringLiteral("State")), Skiny::NovyNazev(ini.ReadString(s, QStringLiteral("Skin"), QString()))};
}

bool Ulozit(IniFile &ini, const QString &jmeno, const Rozlozeni &r)
{
    const QString j = Jmeno(jmeno);
    // A name may be empty only after cleaning, such as "]", and nothing is written then.
    if (j.isEmpty())
        return false;
    QStringList jmena = Seznam(ini);
    const int i = najit(jmena, j);
    // Saving "work" over "Work" erases the old section, and the new spelling takes the same place
    // in the list.
    if (i >= 0) {
        ini.EraseSection(sekce(jmena.at(i)));
        jmena[i] = j;
    } else {
        jmena.append(j);
    }
    ini.WriteList(kSeznam, jmena);
    ini.WriteString(sekce(j), QStringLiteral("State"), QString::fromLatin1(r.stav.toBase64()));
    ini.WriteString(sekce(j), QStringLiteral("Skin"), r.skin);
    return true;
}

void Smazat(IniFile &ini, const QString &jmeno)
{
    QStringList jmena = Seznam(ini);
    const int i = najit(jmena, Jmeno(jmeno));
    if (i < 0)
        return;
    // takeAt hands over the stored spelling for the section and shortens the list in one step; the
    // shortened list is written next.
    ini.EraseSection(sekce(jmena.takeAt(i)));
    ini.WriteList(kSeznam, jmena);
}

QString SekceStavu() { return kStav; }

StavOkna NacistStav(const IniFile &ini)
{
    // Once the newer section exists it is used alone, even if a key in it is missing. The older
    // section has no skin to give.
    if (ini.SectionExists(kStav))
        return {bajty(ini, kStav, QStringLiteral("Geometry")), bajty(ini, kStav, QStringLiteral("State")),
                Skiny::NovyNazev(ini.ReadString(kStav, QStringLiteral("Skin"), QString()))};
    return {bajty(ini, kStary, QStringLiteral("Geometry")), bajty(ini, kStary, QStringLiteral("State")), QString()};
}

void UlozitStav(IniFile &ini, const StavOkna &s)
{
    ini.WriteString(kStav, QStringLiteral("Geometry"), QString::fromLatin1(s.geometrie.toBase64()));
    ini.WriteString(kStav, QStringLiteral("State"), QString::fromLatin1(s.stav.toBase64()));
    ini.WriteString(kStav, QStringLiteral("Skin"), s.skin);
    // The state now lives in the newer section, so the older copies go; other keys of that section
    // stay.
    ini.DeleteKey(kStary, QStringLiteral("Geometry"));
    ini.DeleteKey(kStary, QStringLiteral("State"));
}

} // namespace RozlozeniNastroju
