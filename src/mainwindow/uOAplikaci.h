#pragma once
#include <QDialog>

class IniFile;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The about box: program title and version, the agreement text of the current
// language and the user's data with a button to change them.
class TFormOAplikaci : public QDialog {
    Q_OBJECT
public:
    explicit TFormOAplikaci(QWidget *owner = nullptr);

    QLabel *Image1;                     // the banner; a click opens the maker's web site
    QLabel *LabelProgram;
    QPlainTextEdit *MemoOAplikaci;
    QToolButton *ButtonZmenitUzivatele;
    QPushButton *ButtonOK;

    void Preloz();
    void FormActivate();
    void NacistInformace();

    // The user line of the memo from [USER]: "N/A" when every key is empty.
    static QString TextUzivatele(const IniFile &settings);
    static const char *const AdresaVyrobce;

public Q_SLOTS:
    void ButtonZmenitUzivateleClick();
    void ButtonOKClick();
    void Image1Click();
    void reject() override;   // Esc

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
