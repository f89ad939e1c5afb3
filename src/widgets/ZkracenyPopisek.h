#pragma once
// A one-line label for texts that may hold a long path: it never widens its window; what does
// not fit is shortened in its middle, so the start and the file's name stay in sight.
#include <QLabel>

class ZkracenyPopisek : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
};
