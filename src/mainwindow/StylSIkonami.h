#pragma once
#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The platform's style, its standard pictures read once: the toolkit otherwise reads a
// picture's files again each time a dock's title bar, a toolbar or a command asks for it.
class StylSIkonami : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap obrazek, const QStyleOption *volba = nullptr,
                       const QWidget *okno = nullptr) const override;

private:
    mutable QHash<QString, QIcon> m_ikony;
};
