#pragma once
// The import dialog: an older catalogue's films or books with their loans, reservations and
// customers, or a CSV file into one of six lists, into the open catalogue.
#include <QDialog>
#include <functional>
#include <memory>

#include "import/ImportCSV.h"
#include "import/StarsiKatalog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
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

    // The CSV page.
    QLabel *LabelImportZCSV, *LabelDatabazeCSV, *LabelCSVSoubor, *LabelVyberTabulky, *LabelUdajeVCSV,
        *LabelUdajeVTabulce, *LabelVlastniHodnota, *LabelStatus2, *LabelCelkem2;
    QLineEdit *EditDatabazeCSV, *EditCSV, *EditVlastniHodnota;
    QPushButton *ButtonVytvoritNovouDatabaziCSV;
    QToolButton *SpTBXButtonEdit2SubEditButton0, *SpTBXButtonEdit1SubEditButton0;
    QComboBox *ComboBoxTabulka;
    QListWidget *ListBoxCSV, *ListBoxTabulka, *ListBoxSeznam;
    QToolButton *SpeedButtonVlozit, *SpeedButtonVlozitVse, *SpeedButtonSmazat, *SpeedButtonSmazatVse;
    QProgressBar *ProgressBarCelkem2;
    // What the lists show, as data: the source items and the mapping.
    const QList<ImportCSV::Zdroj> &ZdrojeCSV() const { return m_zdroje; }
    const QList<ImportCSV::Prirazeni> &Prirazeni() const { return m_prirazeni; }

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
    std::function<QString()> VybratCSV;   // OpenDialogCSV
    static std::function<std::unique_ptr<ImportSource>(const QString &path)> OtevritZdroj;

    void Preloz();
    void FormActivate();
    void OveritDatabaziFilmu(const QString &path, bool count);
    void OveritDatabaziKnih(const QString &path, bool count);
    void OveritDatabaziKontaktu(const QString &path, bool count);
    void ImportovatFilmy();
    void ImportovatKnihy();
    void ImportovatCSV();
    void NaplnitPoleTabulky();

public Q_SLOTS:
    void ButtonVytvoritNovouDatabaziClick();
    void EditOtevritDatabaziSubEditButton0Click();
    void EditOtevritDatabaziZakazniciSubEditButton0Click();
    void EditOtevritDatabaziKnihySubEditButton0Click();
    void EditOtevritDatabaziKontaktyKnihySubEditButton0Click();
    void CheckBoxNeimportovatKontaktyPujceniRezervaceClick();
    void CheckBoxNeimportovatKontaktyPujceniRezervaceKnihyClick();
    void ButtonImportClick();
    void TabItemCSVClick();
    void ComboBoxTabulkaChange();
    void SpTBXButtonEdit2SubEditButton0Click();
    void SpTBXButtonEdit1SubEditButton0Click();
    void SpeedButtonVlozitClick();
    void SpeedButtonVlozitVseClick();
    void SpeedButtonSmazatClick();
    void SpeedButtonSmazatVseClick();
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
    // Opens the source at `path` and runs `kontrola` on it, off the window's thread; throws what they throw.
    std::unique_ptr<ImportSource> zkontrolovat(const QString &path, const std::function<void(ImportSource &)> &kontrola);
    void zobrazitCile();
    void importovat(Druh druh);
    void vytvoritStranuCSV();
    void pridatPrirazeni(int zdroj, int cil);
    // Holds the dialog's commands while a run lets the window repaint.
    class Beh;

    QList<ImportCSV::Zdroj> m_zdroje;            // as ListBoxCSV shows them
    QList<ImportCSV::Prirazeni> m_prirazeni;     // as ListBoxSeznam shows them
    QStringList m_hlavicka;                      // the header the source list was read from
    int m_tabulka = -1;                          // the target the field list shows

    std::unique_ptr<ImportSource> m_zdroj;   // the import connection: the file last checked
    QString m_zdrojCesta;
    bool m_bezi = false;
};

extern TFormImport *FormImport;
