#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;
    QLabel *LabelStatus = nullptr;
    QPushButton *ButtonOpravitIndexy = nullptr;
    QPushButton *ButtonOpravit = nullptr;
};
