#pragma once
// Whether a window shows its texts whole, as laid out now, and its picture for a look by eye.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace CutTexts {

// Lays `okno` out as showing it would, with every pending layout request done.
inline void rozvrhnout(QWidget *okno)
{
    for (int i = 0; i < 3; ++i) {
        for (QLayout *l : okno->findChildren<QLayout *>())
            l->activate();
        if (okno->layout())
            okno->layout()->activate();
        QApplication::processEvents();
    }
}

// The labels and buttons shown in `okno` whose text does not fit the place they were given:
// "objectName: text (width < needed)". Only what is visible counts (the current tab's page).
inline QStringList useknute(QWidget *okno)
{
    rozvrhnout(okno);
    QStringList vadne;
    auto zapsat = [&](QWidget *w, const QString &text, int ma, int potrebuje) {
        vadne << QStringLiteral("%1: %2 (%3 < %4)").arg(w->objectName(), text).arg(ma).arg(potrebuje);
    };
    for (QLabel *l : okno->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(okno) || l->text().isEmpty() || l->textFormat() == Qt::RichText)
            continue;
        const QRect obsah = l->contentsRect();
        if (l->wordWrap()) {
            if (l->height() < l->heightForWidth(l->width()))
                zapsat(l, l->text(), l->height(), l->heightForWidth(l->width()));
            continue;
        }
        const QFontMetrics fm = l->fontMetrics();
        for (const QString &radek : l->text().split(QLatin1Char('\n')))
            if (obsah.width() < fm.horizontalAdvance(QString(radek).remove(QLatin1Char('&'))))
                zapsat(l, radek, obsah.width(), fm.horizontalAdvance(radek));
        if (obsah.height() < fm.height())
            zapsat(l, l->text(), obsah.height(), fm.height());
    }
    for (QAbstractButton *b : okno->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(okno) || b->text().isEmpty())
            continue;
        // The button's own size hint holds its text, icon and indicator in the style's measures;
        // a push button's hint also has a least width that says nothing of its text.
        int potreba = b->sizeHint().width();
        if (qobject_cast<QPushButton *>(b)) {
            const int ikona = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            potreba = std::min(potreba, b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')))
                                            + ikona + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b));
        }
        if (b->width() < potreba || b->height() < b->fontMetrics().height())
            zapsat(b, b->text(), b->width(), potreba);
    }
    return vadne;
}

// As `useknute`, over every page of each tab widget in turn; the pages are left as they were.
inline QStringList useknuteNaVsechStrankach(QWidget *okno)
{
    QStringList vadne = useknute(okno);
    for (QTabWidget *t : okno->findChildren<QTabWidget *>()) {
        if (!t->isVisibleTo(okno))
            continue;
        const int puvodni = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            t->setCurrentIndex(i);
            vadne += useknute(okno);
        }
        t->setCurrentIndex(puvodni);
    }
    vadne.removeDuplicates();
    return vadne;
}

// Saves `okno` as <TABULON_SCREENSHOTS>/<nazev>.png when that variable names a folder.
inline bool ulozitObrazek(QWidget *okno, const QString &nazev)
{
    const QString slozka = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (slozka.isEmpty())
        return true;
    QDir().mkpath(slozka);
    rozvrhnout(okno);
    return okno->grab().save(slozka + QLatin1Char('/') + nazev + QStringLiteral(".png"));
}

} // namespace CutTexts
