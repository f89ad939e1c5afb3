#pragma once
// GIF files written through giflib from Qt's indexed-colour conversion of a picture.
#include <QByteArray>

class QImage;

// The picture as a complete GIF file (GIF89a when it has transparent pixels), or an empty
// array when it cannot be written (null picture, sides beyond 65,535, encoder failure).
QByteArray ZapsatGif(const QImage &image);
