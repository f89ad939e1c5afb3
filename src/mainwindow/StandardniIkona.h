#pragma once
// A style's standard picture read when it is first drawn: the style reads every size of it
// from its files at once, and many of the window's pictures only show in menus or in panels
// that may stay hidden.
#include <QIcon>
#include <QStyle>

class QWidget;

// The picture of `okno`'s style (the application's when none) at the time it is first drawn.
QIcon StandardniIkona(QStyle::StandardPixmap obrazek, const QWidget *okno);
