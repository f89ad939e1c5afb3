#pragma once
// The import dialog: an older catalogue's films or books with their loans, reservations and
// customers, into the open catalogue.
#include <QDialog>
#include <functional>
#include <memory>

#include "import/StarsiKatalog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

using LoanRecords::Druh;

class TFormImport : public QDialog {
    Q_OBJECT
public:
    explicit TFormImport(QWidget *owner = nullptr);
    ~TFormImport() override;

    QTabWidget *SpTBXTabControl1;
    QWidget *TabSheetDatabaze, *TabSheetCSV;
    QTabWidget *SpTBXTabControl2;
    QWidget *TabSheetFilmy, *TabSheetKnihy;

    // One older-catalogue tab's controls; the books tab's names end in "Knihy".
    struct Strana {
        QLabel *LabelImportDatabazeStarsiVerzeProgramu, *LabelDatabaze, *LabelHlavniDatabaze, *LabelDatabazeKontakty;
        QLineEdit *EditDatabaze, *EditOtevritDatabazi, *EditOtevritDatabaziKontakty;
        QPushButton *ButtonVytvoritNovouDatabazi;
        QToolButton *ProchazetPolozky, *ProchazetKontakty;
        QToolButton *SpeedButtonDatabaze, *SpeedButtonDatabazeKontakty;
        QCheckBox *CheckBoxNeimportovatKontaktyPujceniRezervace, *CheckBoxPoDokonceniImportuNaplnitCiselniky;
        QLabel *LabelNapoveda[4];
        QLabel *LabelStatus, *LabelCelkem;
        QProgressBar *ProgressBarDatabaze, *ProgressBarCelkem;
    };
    Strana Filmy, Knihy;
    QLineEdit *EditDatabazeCSV;
    QPushButton *ButtonImport, *ButtonStorno;

    // The check state of a source file.
    enum class Stav { Zadny, Prosel, Selhal };
    Stav StavPolozek(Druh druh) const;
    Stav StavKontaktu(Druh druh) const;
    // The totals of the last counting check, shared by both tabs.
    int CelkemPolozek = 0, CelkemKontaktu = 0;

    // How the dialog reaches the main window and the files; tests set their own.
    std::function<void()> OtevritDatabazi, VytvoritNovouDatabazi;
    std::function<QString()> VybratSoubor;
    static std::function<std::unique_ptr<ImportSource>(const QString &path)> OtevritZdroj;

    void Preloz();
    void FormActivate();
    void OveritDatabaziFilmu(const QString &path, bool count);
    void OveritDatabaziKnih(const QString &path, bool count);
    void OveritDatabaziKontaktu(const QString &path, bool count);
    void ImportovatFilmy();
    void ImportovatKnihy();

public Q_SLOTS:
    void ButtonVytvoritNovouDatabaziClick();
    void EditOtevritDatabaziSubEditButton0Click();
    void EditOtevritDatabaziZakazniciSubEditButton0Click();
    void EditOtevritDatabaziKnihySubEditButton0Click();
    void EditOtevritDatabaziKontaktyKnihySubEditButton0Click();
    void CheckBoxNeimportovatKontaktyPujceniRezervaceClick();
    void CheckBoxNeimportovatKontaktyPujceniRezervaceKnihyClick();
    void ButtonImportClick();
    void ButtonStornoClick();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Strana &strana(Druh druh) { return druh == Druh::Film ? Filmy : Knihy; }
    void vytvoritStranu(Strana &s, QWidget *page, bool knihy);
    void nastavitStav(QToolButton *indikator, Stav stav);
    void prochazet(Druh druh, bool kontakty);
    void overitPolozky(Druh druh, const QString &path, bool count);
    void zobrazitCile();
    void importovat(Druh druh);

    std::unique_ptr<ImportSource> m_zdroj;   // the import connection: the file last checked
    QString m_zdrojCesta;
    bool m_bezi = false;
};

extern TFormImport *FormImport;
