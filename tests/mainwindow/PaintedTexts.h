/*
 * Renders a widget onto a device that has no pixels and collects the strings it draws, so a test
 * can check what is visibly written. The static function makes the device at the widget's size,
 * renders into it and returns a copy of the list. Shapes and images are dropped; texts arrive in
 * drawing order, one entry per text item.
 */
#pragma once
// A paint device that keeps the texts drawn on it, as drawn (an elided text ends in "…").
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QWidget>

class PaintedTexts : public QPaintDevice {
public:
    explicit PaintedTexts(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QStringList &texts() const { return m_engine.texts; }
    // Every text the widget and its children draw.
    static QStringList of(QWidget *w)
    {
        PaintedTexts d(w->size());
        w->render(&d);
        return d.texts();
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Millimetres at 96 dpi in whole numbers: 254/960 is 25.4/96, so 96 pixels give 25.
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Qt divides this value by the same scale, so returning the scale itself means a ratio of
        // exactly 1.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    struct Engine : QPaintEngine {
        // Claiming every feature keeps QPainter from emulating missing ones.
        Engine() : QPaintEngine(AllFeatures) {}
        QStringList texts;
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawRects(const QRectF *, int) override {}
        void drawRects(const QRect *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawLines(const QLine *, int) override {}
        void drawEllipse(const QRectF &) override {}
        void drawEllipse(const QRect &) override {}
        void drawPoints(const QPointF *, int) override {}
        void drawPoints(const QPoint *, int) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &t) override { texts << t.text(); }
        Type type() const override { return User; }
    };
    QSize m_size;
    // Mutable because paintEngine() is const yet must hand QPainter an engine it can change.
    mutable Engine m_engine;
};
