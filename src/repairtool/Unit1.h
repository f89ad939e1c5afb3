/*
 * Declares the repair tool's window, whose click slots share the path in Edit1 and report through
 * ukazatStav.
 */
#pragma once
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    // The controls are children of the window or of its tab sheet, and Qt deletes them with it.
    QTabWidget *SpTBXTabControl1 = nullptr;
    QWidget *SpTBXTabSheet1 = nullptr;
    QLabel *SpTBXLabel1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QAction *Edit1Button = nullptr;
    QLabel *LabelStatus = nullptr;
    QPushButton *ButtonOpravitIndexy = nullptr;
    QPushButton *ButtonOpravit = nullptr;

public Q_SLOTS:
    void Edit1SubEditButton0Click();
    void ButtonOpravitClick();
    void ButtonOpravitIndexyClick();

protected:
    // The file picker; an empty result means cancelled. Tests replace it.
    virtual QString chooseFile();
    void showEvent(QShowEvent *event) override;

private:
    void ukazatStav(const QString &text);
    // Set by the first showEvent that finds a screen, so that later ones leave the position alone.
    bool m_centred = false;
};
