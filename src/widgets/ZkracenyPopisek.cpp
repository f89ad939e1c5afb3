/*
 * Paints a label's text elided in the middle to the width available, and reports one ellipsis plus
 * margins as its least width so that a layout may shrink it.
 */
#include "widgets/ZkracenyPopisek.h"

#include <QPainter>
#include <QStyle>

QSize ZkracenyPopisek::minimumSizeHint() const
{
    QSize s = QLabel::minimumSizeHint();
    s.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("…")) + contentsMargins().left() +
               contentsMargins().right() + 2 * margin());
    return s;
}

void ZkracenyPopisek::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Only the painted copy is shortened; text() stays whole.
    const QString t = fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), t, foregroundRole());
}
