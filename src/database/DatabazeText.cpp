#include "database/DatabazeText.h"

// Until the text table is wired here, a key shows itself (the text table's own fallback).
QString DatabazeText(const QString &sekce, const QString &klic)
{
    Q_UNUSED(sekce);
    return klic;
}

QString DatabazeZprava(const QString &klic, const QString &vychozi)
{
    const QString text = DatabazeText(QStringLiteral("STRINGS"), klic);
    return text == klic ? vychozi : text;
}
