#pragma once
// A catalogue for tests: a fresh folder, the data module DM, a catalogue file created by
// VytvoritDatabazi with a few films, books, contacts, loans and code-list values, and a
// recording stand-in for the main window.
#include "database/IHlavniOkno.h"

#include <QImage>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

class TDM;

// Records what the data module tells the main window; tabs are checked by the test.
class RecordingMainWindow : public IHlavniOkno {
public:
    QSet<Zalozka> zalozky{Zalozka::Filmy, Zalozka::Databaze};   // checked tab items
    bool detailSelze = false;   // VytvoritNahled throws

    QStringList log;            // one line per call, e.g. "navigace 0111"
    QString datumSouboru, posledniZaloha, poznamky, pujcenoPolozek, nazevDatabaze, stavDatabaze;
    bool posledniZalohaCervene = false;
    bool navigace[4] = {false, false, false, false};
    int pocetZaznamu = -1;
    QVariantList nahled[2];     // films, books preview row (empty: no row)
    QString adresa[4];          // last address of each browser

    int Pocet(const QString &zacatek) const;   // log lines starting with `zacatek`

    // As the main window does: from the program's settings (Nastaveni).
    int UpozornitNaZalohuStarsi() const override;
    bool ZobrazitPanelStatistiky() const override;
    QString UniverzalniObal() const override;

    void NastavitDatumSouboru(const QString &text) override;
    void NastavitPosledniZalohu(const QString &text, bool cervene) override;
    QString Poznamky() const override { return poznamky; }
    void NastavitPoznamky(const QString &text) override;
    void NastavitPujcenoPolozek(const QString &text) override;
    void NastavitNazevDatabaze(const QString &text) override;
    void NastavitStavDatabaze(const QString &text) override;
    void SpustitStatistiku() override;
    void VymazatStatistiku() override;
    void ObnovitZobrazeneMiniatury(bool knihy) override;
    bool JeZalozkaZobrazena(Zalozka z) const override { return zalozky.contains(z); }
    void NastavitNavigaci(bool prvni, bool predchozi, bool dalsi, bool posledni) override;
    void NastavitPocetZaznamu(int pocet) override;
    void Navigovat(Prohlizec p, const QString &adresa) override;
    void VytvoritNahled(bool knihy) override;
    void VyprazdnitNahled(bool knihy) override;
    void ZobrazitNahled(bool knihy, const QVariantList &bunky) override;
};

class CatalogueFixture {
public:
    // Creates DM (when none exists), a folder and the catalogue "Filmy.mdb" in it. The settings
    // the catalogue code reads (Nastaveni) are those of a fresh settings file until the end.
    explicit CatalogueFixture(bool sampleRows = true);
    // Closes the catalogue and forgets every program-wide value it set.
    ~CatalogueFixture();

    QTemporaryDir dir;
    QString path;          // the catalogue file
    QString picturesDir;   // its picture folder (trailing "/")
    RecordingMainWindow window;

    TDM &dm() const;
    // Databaze::CestaDatabaze := path, then NacistDatabazi (throws as it does).
    void open();
    void close();   // UzavritDatabazi without question, notes saved, path forgotten
    // Reads every list, as showing each tab in turn would (lists are read when first shown).
    void openEveryList();

    // The sample rows (counts and a few values the tests rely on).
    static constexpr int Films = 3, Books = 2, Contacts = 2, Loans = 2, Reservations = 1,
                         Actors = 2, Authors = 1;
    static QImage sampleCover();   // the picture stored in film 2's Obal (a PNG)
    static void addSampleRows(const QString &path);
    // Runs Jet statements on a file through a connection of its own.
    static void exec(const QString &path, const QStringList &statements);

private:
    bool m_ownsDm = false;
};
