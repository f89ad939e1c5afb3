#pragma once
// The first-run wizard: language, skin and icon size; a first catalogue; the user's data.
#include <QDialog>
#include <QToolButton>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class TmainForm;

// A step marker: picture 0 a green lamp (step reached), 1 a red one (step failed), 2 a grey
// one (step pending).
class LampaKroku : public QToolButton {
    Q_OBJECT
public:
    explicit LampaKroku(QWidget *parent = nullptr);
    int obrazek() const { return m_obrazek; }
    void nastavitObrazek(int obrazek);
    static QPixmap ImageListWizard24(int obrazek);

private:
    int m_obrazek = -1;
};

class TFormWizard : public QDialog {
    Q_OBJECT
public:
    // `hlavni`: the main window whose texts, skin and layout list the wizard sets (the owner
    // when it is a main window, else the program's main window).
    explicit TFormWizard(QWidget *owner, TmainForm *hlavni = nullptr);
    ~TFormWizard() override;

    QWidget *SpTBXPanel1;
    QLabel *Image1, *Vemdo, *LabelPruvodceNastavenimProgramu;
    QTabWidget *SpTBXTabControl1;
    QWidget *TabItemNastaveni, *TabItemDatabaze, *TabItemUzivatel;

    // Page 1
    QLabel *LabelJazykovaMutace, *LabelAutorPrekladu, *LabelAutor, *LabelTema, *LabelVelikostIkon;
    QComboBox *ComboBoxJazykovaMutace, *ComboBoxVelikostIkon;
    QToolBar *SpTBXToolbar1, *ToolbarUkazka;
    QToolButton *SpTBXSubmenuItem1;
    QMenu *SpTBXSkinGroupItem1;
    QLineEdit *EditTema;
    QAction *SpTBXItem1, *SpTBXItem2;

    // Page 2
    QLabel *LabelAdresarDatabaze, *LabelDatabaze, *LabelAdresarObrazky;
    QLineEdit *EditAdresarDatabaze, *EditDatabaze, *EditAdresarObrazky;
    QToolButton *EditAdresarDatabazeSubEditButton0, *EditAdresarObrazkySubEditButton0;

    // Page 3
    QLabel *LabelJmeno, *LabelPrijmeni, *LabelEmail, *LabelUlice, *LabelMesto, *LabelPSC, *LabelNepovinneUdaje;
    QLineEdit *EditJmeno, *EditPrijmeni, *EditEmail, *EditUlice, *EditMesto, *EditPSC;

    LampaKroku *SpeedButtonWizard1, *SpeedButtonWizard2, *SpeedButtonWizard3;
    QPushButton *ButtonZpet, *ButtonDalsi;

    void Preloz();
    // Fills page 1 and loads the preselected language; runs when the wizard is first shown.
    void FormActivate();
    // Writes the choices into the settings file; runs once, however the wizard closes.
    void FormClose();
    // Shows the wizard modally (through the test hook when one is set).
    int ZobrazitModalne();
    // The page shown: 0 settings, 1 catalogue, 2 user.
    int Stranka() const;

public Q_SLOTS:
    void ButtonDalsiClick();
    void ButtonZpetClick();
    void ComboBoxJazykovaMutaceChange();
    void ComboBoxVelikostIkonChange();
    void SpTBXSkinGroupItem1SkinChange();
    void EditAdresarDatabazeChange();
    void EditAdresarObrazkyChange();
    void EditDatabazeChange();
    void EditAdresarDatabazeSubEditButton0Click();
    void EditAdresarObrazkySubEditButton0Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;
    // The folder picker (tests replace it); empty when cancelled.
    virtual QString VybratSlozku(const QString &start);

private:
    TmainForm *hlavni() const;
    void zobrazitStranku(QWidget *stranka);
    void naplnitSkiny();
    void pripravitSlozky();
    void zalozitKatalog();

    TmainForm *m_hlavni;
    QString m_autor;
    bool m_aktivovano = false;
    bool m_zavreno = false;
};

// The wizard while it is open; null otherwise.
extern TFormWizard *FormWizard;

// Runs the wizard modally, owned by `owner`: its texts, the showing, then the reference
// cleared and the wizard freed.
int OtevritWizard(QWidget *owner);

namespace WizardTest {
// While a hook is set the wizard is not shown: the hook gets it, unactivated, drives it and
// returns the result.
using Hook = std::function<int(TFormWizard &)>;
void setHook(Hook hook);
Hook hook();
}
