/*
 * Compares the program's style with a fresh instance of the platform style, icon by icon and at
 * two sizes. A picture missing in one has to be missing in the other, and a second request has to
 * return the same cache key, which an icon read anew would not have.
 */
#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>

#include "mainwindow/StylSIkonami.h"

// The program's style draws every standard picture as the platform's style does, each read once.
TEST(StylSIkonami, EveryStandardPictureIsThePlatformStylesReadOnce)
{
    StylSIkonami styl;
    const std::unique_ptr<QStyle> platformy(QStyleFactory::create(QApplication::style()->name()));
    ASSERT_NE(platformy, nullptr);
    auto obraz = [](const QIcon &i, int px) { return i.pixmap(px, px).toImage().convertToFormat(QImage::Format_ARGB32); };
    int kreslenych = 0;
    for (int sp = 0; sp <= int(QStyle::SP_LineEditClearButton); ++sp) {
        const auto obrazek = QStyle::StandardPixmap(sp);
        const QIcon ikona = styl.standardIcon(obrazek), vzor = platformy->standardIcon(obrazek);
        ASSERT_EQ(ikona.isNull(), vzor.isNull()) << sp;
        if (vzor.isNull())
            continue;
        ++kreslenych;
        for (const int px : {16, 32})
            EXPECT_EQ(obraz(ikona, px), obraz(vzor, px)) << sp << " at " << px;
        EXPECT_EQ(styl.standardIcon(obrazek).cacheKey(), ikona.cacheKey()) << sp;
    }
    // Keeps the test from passing when nearly all pictures were null and the loop compared next to
    // nothing.
    EXPECT_GT(kreslenych, 40);
}
