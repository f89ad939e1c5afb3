/*
 * Holds decoded pictures in one process-wide QCache, which drops the least recently used ones when
 * their bytes exceed the limit.
 */
#include "mainwindow/CoverCache.h"

#include <QCache>

namespace CoverCache {

namespace {

constexpr qint64 kVychoziLimit = 64LL << 20;

// Costs in bytes.
QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> c{qsizetype(kVychoziLimit)};
    return c;
}

// At least 64, so that null pictures, whose size is 0, also count towards the limit.
qint64 velikost(const QImage &i) { return std::max<qint64>(i.sizeInBytes(), 64); }

} // namespace

QImage obrazek(const QString &klic, const std::function<QImage()> &nacist)
{
    if (const QImage *i = cache().object(klic))
        return *i;
    QImage i = nacist();
    vlozit(klic, i);
    return i;
}

QImage najit(const QString &klic)
{
    const QImage *i = cache().object(klic);
    return i ? *i : QImage();
}

void vlozit(const QString &klic, const QImage &obrazek)
{
    // A picture larger than the whole cap is not stored; obrazek still returns it.
    const qint64 cena = velikost(obrazek);
    if (cena <= cache().maxCost())
        cache().insert(klic, new QImage(obrazek), cena);
}

void vyprazdnit() { cache().clear(); }
qint64 bajty() { return cache().totalCost(); }
qint64 limit() { return cache().maxCost(); }
void setLimit(qint64 bajty) { cache().setMaxCost(qsizetype(bajty)); }

} // namespace CoverCache
