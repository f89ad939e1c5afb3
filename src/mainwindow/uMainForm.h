#pragma once
#include <QMainWindow>

class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainForm(QWidget *parent = nullptr);
    ~TmainForm() override;

public Q_SLOTS:
    // A second start of the program asked for this window.
    void PrivestDoPopredi();
};

extern TmainForm *mainForm;
