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

qint64 velikost(const QImage &i) { return std::max<qint64>(i.sizeInBytes(), 64); }

} // namespace

QImage obrazek(const QString &klic, const std::function<QImage()> &nacist)
{
    if (const QImage *i = cache().object(klic))
        return *i;
    QImage i = nacist();
    const qint64 cena = velikost(i);
    if (cena <= cache().maxCost())
        cache().insert(klic, new QImage(i), cena);
    return i;
}

void vyprazdnit() { cache().clear(); }
qint64 bajty() { return cache().totalCost(); }
qint64 limit() { return cache().maxCost(); }
void setLimit(qint64 bajty) { cache().setMaxCost(qsizetype(bajty)); }

} // namespace CoverCache
