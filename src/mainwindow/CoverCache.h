#pragma once
// Decoded covers shared by the slide cards and the thumbnails, bounded by their bytes: a
// picture is decoded once while it stays among the recently drawn ones.
#include <QImage>
#include <QString>
#include <functional>

namespace CoverCache {

// The cached picture of the key, else the one `nacist` gives (cached, null ones too, so a
// missing cover is not looked for at every paint).
QImage obrazek(const QString &klic, const std::function<QImage()> &nacist);
// The cached picture of the key, null when there is none.
QImage najit(const QString &klic);
void vlozit(const QString &klic, const QImage &obrazek);
void vyprazdnit();
qint64 bajty();      // bytes held now
qint64 limit();      // the cap
void setLimit(qint64 bajty);

} // namespace CoverCache
