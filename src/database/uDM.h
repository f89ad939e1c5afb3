#pragma once
#include <functional>
#include <optional>
// The data module: the one owner of every connection, query and data source of the catalogue.
#include "database/BlobObalu.h"
#include "database/IHlavniOkno.h"
#include "database/ReportDataSet.h"
#include "database/ZamekKatalogu.h"
#include "platform/db/Command.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/SystemInfo.h"

#include <QImage>
#include <QObject>

// Creates new catalogue files (in place of the ADOX catalog).
class SchemaCatalog {
public:
    void Create(const QString &connectionString) { db::Connection::CreateDatabase(connectionString); }
};

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    // films
    db::Connection ADOConnectionDatabaze;
    db::Query ADOQueryDatabaze{&ADOConnectionDatabaze};
    db::DataSource DataSourceDatabaze;
    ReportDataSet frxDBDatasetDatabaze;
    // code lists and price list
    db::Connection ADOConnectionCiselnik;
    db::Query ADOQueryCiselnik{&ADOConnectionCiselnik};
    db::DataSource DataSourceCiselnik;
    ReportDataSet frxDBDatasetCiselnik;
    // settings row (bound by NacistDatabazi)
    db::Connection ADOConnectionNastaveni;
    db::Query ADOQueryNastaveni;
    db::DataSource DataSourceNastaveni;
    // actors
    db::Connection ADOConnectionHerci;
    db::Query ADOQueryHerci{&ADOConnectionHerci};
    db::DataSource DataSourceHerci;
    ReportDataSet frxDBDatasetHerci;
    // actors' films (bound by NacistDatabazi)
    db::Connection ADOConnectionHerciFilmy;
    db::Query ADOQueryHerciFilmy;
    db::DataSource DataSourceHerciFilmy;
    // contacts
    db::Connection ADOConnectionKontakty;
    db::Query ADOQueryKontakty{&ADOConnectionKontakty};
    db::DataSource DataSourceKontakty;
    ReportDataSet frxDBDatasetKontakty;
    // loans
    db::Connection ADOConnectionPujceni;
    db::Query ADOQueryPujceni{&ADOConnectionPujceni};
    db::DataSource DataSourcePujceni;
    ReportDataSet frxDBDatasetPujceni;
    // reservations
    db::Connection ADOConnectionRezervace;
    db::Query ADOQueryRezervace{&ADOConnectionRezervace};
    db::DataSource DataSourceRezervace;
    ReportDataSet frxDBDatasetRezervace;
    // import source: the import re-points all three at the older file before use
    db::Connection ADOConnectionDatabazeImport;
    db::Query ADOQueryDatabazeImport;
    db::DataSource DataSourceDatabazeImport;
    // books
    db::Connection ADOConnectionDatabazeKnihy;
    db::Query ADOQueryDatabazeKnihy{&ADOConnectionDatabazeKnihy};
    db::DataSource DataSourceDatabazeKnihy;
    ReportDataSet frxDBDatasetDatabazeKnihy;
    // authors
    db::Connection ADOConnectionAutori;
    db::Query ADOQueryAutori{&ADOConnectionAutori};
    db::DataSource DataSourceAutori;
    ReportDataSet frxDBDatasetAutori;
    // music and performers: wired, never connected (no table stands behind them)
    db::Connection ADOConnectionDatabazeHudba;
    db::Query ADOQueryDatabazeHudba{&ADOConnectionDatabazeHudba};
    db::DataSource DataSourceDatabazeHudba;
    ReportDataSet frxDBDatasetDatabazeHudba;
    db::Connection ADOConnectionInterpreti;
    db::Query ADOQueryInterpreti{&ADOConnectionInterpreti};
    db::DataSource DataSourceInterpreti;
    ReportDataSet frxDBDatasetInterpreti;
    // the system's currency and language, read by the lending, output and settings windows
    SystemInfo LMDSysInfo1;
    // schema statements of creation and upgrade
    SchemaCatalog ADOXCatalogZalozitDB;
    db::Connection ADOConnectionZalozitDB;
    db::Command ADOCommandZalozitDB;

    // The lock file of the open catalogue (held while its connections are).
    ZamekKatalogu ZamekDatabaze;

    // Callbacks; any may be null (then the handlers leave that window alone).
    IHlavniOkno *HlavniOkno = nullptr;
    IFormularCiselniku *FormularCiselniku = nullptr;
    IFormularPujcovny *FormularPujcovny = nullptr;

    // Handlers (wired in the constructor; nothing else calls them).
    void ADOQueryDatabazeAfterOpen(db::Query &DataSet);
    void ADOQueryDatabazeAfterScroll(db::Query &DataSet);
    void ADOQueryDatabazeAfterClose(db::Query &DataSet);
    void ADOQueryDatabazeKnihyAfterOpen(db::Query &DataSet);
    void ADOQueryDatabazeKnihyAfterScroll(db::Query &DataSet);
    void ADOQueryDatabazeKnihyAfterClose(db::Query &DataSet);
    void ADOQueryAutoriAfterOpen(db::Query &DataSet);
    void ADOQueryAutoriAfterScroll(db::Query &DataSet);
    void ADOQueryAutoriAfterClose(db::Query &DataSet);
    void ADOQueryHerciAfterScroll(db::Query &DataSet);
    void ADOQueryHerciAfterClose(db::Query &DataSet);
    void ADOQueryKontaktyAfterScroll(db::Query &DataSet);
    void ADOQueryKontaktyAfterClose(db::Query &DataSet);
    void ADOQueryPujceniAfterScroll(db::Query &DataSet);
    void ADOQueryPujceniAfterClose(db::Query &DataSet);
    void ADOQueryRezervaceAfterScroll(db::Query &DataSet);
    void ADOQueryRezervaceAfterClose(db::Query &DataSet);
    void ADOQueryCiselnikAfterScroll(db::Query &DataSet);

    // The navigation buttons for N records with the current one at R (from 1).
    struct Navigace { bool prvni, predchozi, dalsi, posledni; };
    static Navigace PravidloNavigace(int pocet, int cislo);

    // The field of each preview cell in column order ("Obal" marks the cover cell).
    static const QStringList &PoleNahledu(bool knihy);
    // The preview cover of the current row: the file of Obal_umisteni by its extension, else
    // the cover stored in Obal, else the universal cover; null when none can be read.
    static QImage ObalNahledu(db::Query &query, const QString &univerzalniObal);
    // The same rule for any record: its cover file's path, its stored cover (read only when
    // the path is empty) and the universal cover.
    // The picture the cover viewer opens with for the current row: cover 1's file (chosen by
    // its exact extension) as a bitmap, else the stored cover in its own kind; none when
    // neither can be read.
    static std::optional<ObrazekObalu> ObrazekProProhlizec(db::Query &query);
    static QImage ObalZaznamu(const QString &cesta, const std::function<QByteArray()> &ulozeny,
                              const QString &univerzalniObal);

private:
    void navigace(db::Query &query, bool zalozky, bool pocet);
    void zakazatNavigaci();
    void posunSeznamu(bool knihy);
};

// The program's one data module; the program entry creates it before the main window.
inline TDM *DM = nullptr;
