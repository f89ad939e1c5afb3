/*
 * Translates between Windows language identifiers and ISO 639 codes through one table, and answers
 * questions about currency and language from the locale DateHelper supplies. Nothing is cached, so
 * each call asks DateHelper again.
 */
#include "platform/SystemInfo.h"

#include "platform/DateHelper.h"

#include <utility>

namespace {

// Primary language identifiers of Windows and their ISO 639 codes.
constexpr std::pair<int, const char *> kJazyky[] = {
    {0x01, "ar"}, {0x02, "bg"}, {0x03, "ca"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"}, {0x07, "de"},
    {0x08, "el"}, {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"}, {0x0D, "he"}, {0x0E, "hu"},
    {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"}, {0x13, "nl"}, {0x14, "nb"}, {0x15, "pl"}, {0x16, "pt"},
    {0x18, "ro"}, {0x19, "ru"}, {0x1A, "hr"}, {0x1B, "sk"}, {0x1D, "sv"}, {0x1E, "th"}, {0x1F, "tr"},
    {0x22, "uk"}, {0x24, "sl"}, {0x25, "et"}, {0x26, "lv"}, {0x27, "lt"}, {0x29, "fa"}, {0x2A, "vi"},
};

} // namespace

// The low ten bits hold the primary language and the bits above them the regional variant, so 1029
// (0x405) is masked to 5 and gives "cs".
QString JazykZIdentifikatoru(int languageId)
{
    for (const auto &[primary, code] : kJazyky)
        if (primary == (languageId & 0x3FF))
            return QString::fromLatin1(code);
    return {};
}

int IdentifikatorJazyka(const QLocale &locale)
{
    // "cs_CZ" is cut to "cs", found as 5, and becomes 1024 + 5 = 1029. The region is lost: British
    // English also gives 1033.
    const QString code = locale.name().section(QLatin1Char('_'), 0, 0);
    for (const auto &[primary, iso] : kJazyky)
        if (code == QLatin1String(iso))
            return (1 << 10) | primary;   // SUBLANG_DEFAULT
    return 0;
}

QString SystemInfo::CurrencyDecimals() const
{
    return QString::number(DateHelper::currencyDecimals());
}

int SystemInfo::LanguageId() const
{
    return IdentifikatorJazyka(DateHelper::locale());
}

QString SystemInfo::CurrencySymbol() const
{
    return DateHelper::currencySymbol();
}
