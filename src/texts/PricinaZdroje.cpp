/*
 * Puts the refusal of an older catalogue file, or any caught exception, into words for a window.
 * PricinaChyby picks the path by the exception's dynamic type, and PricinaZdroje then chooses a
 * text by the kind of refusal and fills in the names the error carries.
 */
#include "texts/PricinaZdroje.h"

#include "platform/db/DbError.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

namespace Texty {

QString PricinaZdroje(const SourceError &e)
{
    const QStringList &n = e.names();
    // An error with fewer names than its text needs gives an empty string instead of an index past
    // the end of the list.
    const auto name = [&](qsizetype i) { return i < n.size() ? n[i] : QString(); };
    switch (e.kind()) {
    case SourceFailure::Missing: return PricinaSouboru(name(0), Selhani::Neexistuje);
    case SourceFailure::CannotRead: return str(u"sJetNelzeCist").arg(name(0));
    case SourceFailure::NotJetFile: return str(u"sJetNeniJet").arg(name(0));
    case SourceFailure::CannotOpen: return PricinaSouboru(name(0), Selhani::NelzeOtevrit);
    case SourceFailure::Damaged: return str(u"sJetPoskozen").arg(name(0));
    case SourceFailure::Endless: return str(u"sJetNekonci").arg(name(0));
    case SourceFailure::ReaderMissing: return str(u"sJetCtecka").arg(name(0));
    case SourceFailure::NoTable: return str(u"sJetChybiTabulka").arg(name(0), name(1));
    case SourceFailure::NoColumn: return str(u"sJetChybiSloupec").arg(name(0), name(1));
    case SourceFailure::NoContacts: return str(u"sJetChybiKontakty");
    // Quotes another entry of the table, so the wording follows the loaded language.
    case SourceFailure::WindowsCatalogue: return str(u"sJetKatalogWindows").arg(text(u"AKCE", u"aOtevritDatabazi"));
    case SourceFailure::Other: break;
    }
    return e.message();
}

QString PricinaChyby(const std::exception &e)
{
    // A pointer dynamic_cast gives null on a mismatch instead of throwing, so the checks can
    // follow one another.
    if (const auto *s = dynamic_cast<const SourceError *>(&e)) return PricinaZdroje(*s);
    if (const auto *d = dynamic_cast<const db::DbError *>(&e)) return PricinaDatabaze(*d);
    return QString::fromUtf8(e.what());
}

}  // namespace Texty
