#pragma once
// What the program asks of the system's regional settings: the currency, its
// decimals and the user's language, all of the program's locale (DateHelper).
#include <QLocale>
#include <QString>

class SystemInfo {
public:
    // Item 1: the number of currency decimals, as text ("2" for the koruna).
    QString CurrencyDecimals() const;
    // Item 8: the user's language as a Windows language identifier (1029 Czech).
    int LanguageId() const;
    // Item 13: the currency symbol ("Kč").
    QString CurrencySymbol() const;
};

// The ISO 639 code of a Windows language identifier's primary language; empty when unknown.
QString JazykZIdentifikatoru(int languageId);
// The Windows language identifier of a locale's language (its default variant); 0 when unknown.
int IdentifikatorJazyka(const QLocale &locale);
