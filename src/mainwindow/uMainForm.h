#pragma once
#include <QMainWindow>

class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainForm(QWidget *parent = nullptr);
    ~TmainForm() override;
};

extern TmainForm *mainForm;
