#pragma once
// The lending desk: lends films and books to contacts, takes them back with late fines, and
// records fines and registration fees.
#include "lending/PultPujcovny.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QAction;

class TFormPujceniVraceni : public TPultPujcovny {
    Q_OBJECT
public:
    explicit TFormPujceniVraceni(QWidget *owner = nullptr, std::optional<Seznam> aktivni = std::nullopt);
    ~TFormPujceniVraceni() override;

    QComboBox *EditTrzba = nullptr;
    QLabel *LabelTrzba = nullptr;
    QCheckBox *CheckBoxRegistrace = nullptr, *CheckBoxPokuta = nullptr;
    QLineEdit *EditUmisteni = nullptr;
    QLabel *LabelPujcitPodleUmisteni = nullptr;
    QAction *aCiselnikUmisteni = nullptr;
    QCheckBox *CheckBoxPoVraceniMediaSmazatZaznam = nullptr, *CheckBoxPoVraceniMediaSmazatZaznamKnihy = nullptr;
    QPushButton *ButtonPujcit = nullptr, *ButtonVratit = nullptr, *ButtonVratitVse = nullptr;
    QToolButton *SpTBXItem1 = nullptr;   // the loan price list command

    void Preloz() override;
    void FormActivate() override;
    void FormClose() override;
    // The amount box's list from the price list (also after the price list window closed).
    void ObnovitCenik();

    // Test hook of the location picker (unset: the code-list picker); gets the field's text.
    static inline std::function<QString(QWidget *, const QString &)> VybratUmisteniHook;
    // The loan price list command of the main window (carried by SpTBXItem1).
    static inline QAction *aPujcovne = nullptr;

public Q_SLOTS:
    void ButtonPujcitClick();
    void ButtonVratitClick();
    void ButtonVratitVseClick();
    void MonthCalendarClick(Druh d);
    void aCiselnikUmisteniExecute();
    void CheckBoxPoVraceniMediaSmazatZaznamClick(bool zaskrtnuto);

protected:
    void PoNalezeniPolozky(Druh d) override;
    void PoHledaniKontaktu() override;
    void SpocitatTerminACenu() override;
    void RozmistitTlacitka(bool siroka) override;

private:
    void OznamitRezervaci(Druh d);
    // The price list's price for a number of days less the contact's discount (empty: none).
    QString cenaSeSlevou(int dny);
    void cenaZaDny(int dny);
    // An amount the desk proposes (a price, a deposit) put into the amount box.
    void nabidnoutCastku(const QString &castka);
    // "Record a fine" with the amount and the currency.
    QString textPokuty(const QString &castka) const;
    enum class Pokuta { Zadna, Zapsat, BezCeny };
    Pokuta ZjistitPokutu(const LoanRecords::Polozka &p, bool vseho);
    // The amount to lend at or charge; none (after a warning) when it is missing or no number.
    std::optional<double> castka(bool poplatek);
    void ukazatCastku();
    // The contact an item is lent to, by the number the item carries.
    std::optional<LoanRecords::Kontakt> dluznik(const LoanRecords::Polozka &p);
    bool VlozitPokutu(const LoanRecords::Kontakt &k);
    std::optional<qint64> zapsatPoplatek(const LoanRecords::Kontakt &k, const QString &typ, double castka);
    void obnovitPocitadla(const LoanRecords::Kontakt &k);
    void pujcitPolozku(Druh d);
    void pujcitPodleUmisteni();
    void vratitVse(const std::vector<LoanRecords::Polozka> &polozky, const std::optional<LoanRecords::Kontakt> &kontakt);
    qint64 m_rucniPokuta = 0;   // the item whose fine the operator was asked to type
};

// The desk, while one is open.
inline TFormPujceniVraceni *FormPujceniVraceni = nullptr;
// Set from the desk's first activation to its close (the price list command reads it).
inline bool PujceniVraceniOtevreno = false;

// The lend/return command's steps: a fresh desk owned by `owner`, its texts, shown modally, freed.
void OtevritPujceniVraceni(QWidget *owner, std::optional<Seznam> aktivni);
