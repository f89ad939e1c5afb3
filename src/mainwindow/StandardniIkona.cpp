/*
 * Makes icons that fetch their picture from the style on first use. The engine starts with just
 * the picture's kind and the window; drawing, size queries and isNull all go through ikona(),
 * which asks the style once and keeps the result.
 */
#include "mainwindow/StandardniIkona.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace {

class Ikona : public QIconEngine {
public:
    Ikona(QStyle::StandardPixmap obrazek, const QWidget *okno) : m_obrazek(obrazek), m_okno(okno) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        ikona().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return ikona().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return ikona().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return ikona().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return ikona().availableSizes(mode, state);
    }
    bool isNull() override { return ikona().isNull(); }
    QString key() const override { return QStringLiteral("StandardniIkona"); }
    // The copy takes over an icon already fetched, so it does not ask the style again.
    QIconEngine *clone() const override
    {
        auto *kopie = new Ikona(m_obrazek, m_okno);
        kopie->m_ikona = m_ikona;
        return kopie;
    }

private:
    const QIcon &ikona()
    {
        if (!m_ikona) {
            // The QPointer turns null when the window is destroyed, and the application's style
            // then serves instead. An icon once kept is not fetched again after a change of style.
            const QStyle *styl = m_okno ? m_okno->style() : QApplication::style();
            m_ikona = styl->standardIcon(m_obrazek);
        }
        return *m_ikona;
    }
    QStyle::StandardPixmap m_obrazek;
    QPointer<const QWidget> m_okno;
    std::optional<QIcon> m_ikona;
};

} // namespace

QIcon StandardniIkona(QStyle::StandardPixmap obrazek, const QWidget *okno)
{
    // QIcon takes ownership of the engine.
    return QIcon(new Ikona(obrazek, okno));
}
