/*
 * Seeds a catalogue file, freezes the clock and answers task dialogs from a queue while recording
 * what they asked. SetUp writes its rows through cat.path before cat.open(), so the lists that
 * openEveryList shows already contain them. A test then opens a window with openWindow, acts on
 * it, and reads tables back as text through DM's loans connection, which lets it compare whole
 * tables before and after. The query state, the clock and the dialog hook are global, so TearDown
 * has to reset them for the next test.
 */
#pragma once
// A small lending catalogue open in DM at a fixed today (Friday 18.12.2026 10:00), the Czech
// texts, and scripted answers for the task dialogs (with their verification check boxes).
#include <QApplication>
#include <QMap>
#include <QTest>
#include <deque>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/TestEnv.h"
#include "database/LoanRecords.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"

namespace lr = LoanRecords;

class LendingTest : public ::testing::Test {
protected:
    // Members are built in this order, so user exists before the catalogue and outlives it.
    FreshUser user;
    CatalogueFixture cat{false};
    // Taken from the front, so queue them in the order in which the dialogs will appear.
    std::deque<int> answers;   // next answers; TaskOk when none is left
    // Recorded before the answer is chosen. The fixture does not empty it between steps, so clear
    // it before counting the dialogs of a later step.
    QList<TaskDialogRequest> asked;

    // The clock and the seeded loan dates both derive from this day, so film 3 stays three days
    // late if it is moved.
    static QDate today() { return QDate(2026, 12, 18); }
    // Month first and without leading zeros, whatever the locale: 8.12.2026 becomes #12/8/2026#.
    static QString jet(const QDate &d) { return d.toString(QStringLiteral("#M/d/yyyy#")); }

    void SetUp() override
    {
        Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
        // A filter or sort left by an earlier test would otherwise change the rows that the lists
        // select.
        StavDotazu = TStavDotazu();
        lr::NastavitHodiny([] { return QDateTime(today(), QTime(10, 0)); });
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            asked << r;
            if (answers.empty()) return TaskOk;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        // The loan of film 3 is stored twice, in Seznam and in Pujceni, with the same dates: lent
        // 8.12.2026, due back 15.12.2026. Keep the two rows in step when changing either. The
        // prices go in as 7, 1, 5 and 3 days, so sorting by days can be told from the order of
        // insertion.
        CatalogueFixture::exec(cat.path, {
            // films: 1 free, 2 discarded, 3 lent to Jan and 3 days late, two films numbered 4,
            // 12 with the title of 1; books: 1 with the number and title of film 1
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Typ_media, Pujceno, Vyrazeno, Umisteni) "
            "VALUES (\"Pelíšky\", 1, \"DVD\", False, False, \"Regál A\")",
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Typ_media, Pujceno, Vyrazeno, Umisteni) "
            "VALUES (\"Kolja\", 2, \"DVD\", False, True, \"Regál A\")",
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Typ_media, Pujceno, Vyrazeno, Pujceno_komu, "
            "Kontakt_cislo, Pocet_pujceni, Vlastni_pocitadlo, Datum_pujceni, Datum_vraceni, Umisteni) VALUES "
            "(\"Obecná škola\", 3, \"VHS\", True, False, \"Jan Novák\", \"1\", 4, 2, " + jet(today().addDays(-10)) +
                ", " + jet(today().addDays(-3)) + ", \"Regál B\")",
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Typ_media, Pujceno) VALUES (\"Dvojník\", 4, \"DVD\", False)",
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Typ_media, Pujceno) VALUES (\"Dvojník II\", 4, \"DVD\", False)",
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Typ_media, Pujceno) VALUES (\"Pelíšky\", 12, \"DVD\", False)",
            "INSERT INTO SeznamKnih (Nazev_knihy, Cislo_knihy, Typ_media, Pujceno, Vyrazeno) "
            "VALUES (\"Pelíšky\", 1, \"Kniha\", False, False)",
            "INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni, Pujceno_celkem, Sleva, Heslo, Blokovat_kartu) "
            "VALUES (1, \"Jan\", \"Novák\", 7, \"10\", \"tajne\", False)",
            "INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni, Blokovat_kartu) VALUES (2, \"Eva\", \"Svobodová\", False)",
            "INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni, Blokovat_kartu) VALUES (3, \"Petr\", \"Zámek\", True)",
            "INSERT INTO Pujceni (Datum_pujceni, Datum_vraceni, Jmeno, Prijmeni, Cislo, Typ_media, Nazev, "
            "Cislo_media, Pujceno, Trzba, Tabulka, Id_zaznamu, Editoval) VALUES (" + jet(today().addDays(-10)) +
                ", " + jet(today().addDays(-3)) + ", \"Jan\", \"Novák\", 1, \"VHS\", \"Obecná škola\", 3, True, 0, "
                "\"film\", 3, \"tester\")",
            "INSERT INTO Ciselnik_Cena_pujceni (Pocet_dni, Cena) VALUES (7, 60)",
            "INSERT INTO Ciselnik_Cena_pujceni (Pocet_dni, Cena) VALUES (1, 20)",
            "INSERT INTO Ciselnik_Cena_pujceni (Pocet_dni, Cena) VALUES (5, 50)",
            "INSERT INTO Ciselnik_Cena_pujceni (Pocet_dni, Cena) VALUES (3, 30)",
        });
        cat.open();
        cat.openEveryList();   // the lending windows work on lists the user has shown
    }
    void TearDown() override
    {
        // The hook captures this, so it has to go before the fixture does.
        TaskDialogTest::clearHook();
        lr::NastavitHodiny({});
        StavDotazu = TStavDotazu();
        // SetUp makes no such call, so a test that switched the date locale is undone here.
        DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    }

    // The reading helpers below use this connection, while reserve() writes through cat.path.
    static db::Connection &conn() { return DM->ADOConnectionPujceni; }

    // Re-runs a list of DM with its query state, as the main window shows it.
    static void reopen(db::Query &q, Seznam s)
    {
        // The SQL is built from StavDotazu, so set the filter or the sort there before calling
        // this.
        q.Close();
        q.setSQL(SestavitDotaz(s));
        q.Open();
    }
    // A lending window as its command opens it, from the main window's list `list`.
    template <class Okno> static std::unique_ptr<Okno> openWindow(std::optional<Seznam> list)
    {
        // Okno needs a constructor taking a parent and a list, and the three methods below. They
        // are called by hand and show() is not, so use showActive() when the window must receive
        // keys.
        auto w = std::make_unique<Okno>(nullptr, list);
        w->Preloz();
        w->FormShow();
        w->FormActivate();
        return w;
    }

    // Shows a window and makes it the active one, as the user sees it before typing.
    static ::testing::AssertionResult showActive(QWidget *w)
    {
        // Activation arrives later, through the event loop, hence the wait. Wrap the call in
        // ASSERT_TRUE, since keys sent to an inactive window may miss the focused edit.
        w->show();
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w)) return ::testing::AssertionFailure() << "the window is not active";
        return ::testing::AssertionSuccess();
    }

    // A reservation of film/book `cislo` with `nazev` for `den` by contact (jmeno, prijmeni, c).
    void reserve(const QString &tabulka, int cislo, const QString &nazev, const QDate &den,
                 const QString &jmeno, const QString &prijmeni, int c, bool aktivni = true)
    {
        // A null tabulka is stored as Null, while an empty one is stored as empty text. The texts
        // go between double quotes unchanged, so they must not contain one. A list that is already
        // open needs reopen() to run its query again.
        CatalogueFixture::exec(cat.path, {
            "INSERT INTO Rezervace (Datum_zadani, Datum_rezervace, Jmeno, Prijmeni, Cislo, Nazev, Cislo_media, "
            "Rezervace, Zaloha, Tabulka) VALUES (" + jet(today()) + ", " + jet(den) + ", \"" + jmeno + "\", \"" +
                prijmeni + "\", " + QString::number(c) + ", \"" + nazev + "\", " + QString::number(cislo) + ", " +
                (aktivni ? "True" : "False") + ", 15, " + (tabulka.isNull() ? QString("Null") : "\"" + tabulka + "\"") + ")"});
    }

    static qint64 idOf(const char *table, const char *where)
    {
        // Gives 0 when nothing matches. With several matches it takes the first row delivered, and
        // there is no ORDER BY, so film(4), which fits two films, does not promise which one.
        db::Query q(&conn());
        q.setSQL(QStringLiteral("SELECT Id_radku FROM %1 WHERE %2").arg(table, where));
        q.Open();
        return q.IsEmpty() ? 0 : q.FieldByName("Id_radku").AsLargeInt();
    }
    // The temporary from toLatin1() lives until the call has returned, so the pointer passed to
    // idOf stays valid.
    static qint64 film(int cislo) { return idOf("Seznam", QString("Cislo_disku = %1").arg(cislo).toLatin1()); }
    static qint64 contact(int cislo) { return idOf("Kontakty", QString("Cislo = %1").arg(cislo).toLatin1()); }

    // Every column of every row of a table, one line a row.
    static QStringList dump(const QString &table)
    {
        // The key order makes two dumps of an unchanged table equal. Blob columns are left out,
        // and a null is written as <null> to tell it from empty text.
        db::Query q(&conn());
        q.setSQL(QStringLiteral("SELECT * FROM %1 ORDER BY Id_radku").arg(table));
        q.Open();
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                if (!q.Fields(i).IsBlob())
                    cells << (q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
            rows << cells.join(u'|');
        }
        return rows;
    }
    static QStringList dumpAll()
    {
        // The table's name precedes its rows, so a difference shows where it belongs. The price
        // list is not included.
        QStringList all;
        for (const char *t : {"Pujceni", "Seznam", "SeznamKnih", "Kontakty", "Rezervace"})
            all << QString::fromLatin1(t) << dump(QString::fromLatin1(t));
        return all;
    }
    static QMap<QString, QString> row(const QString &table, qint64 id)
    {
        // An empty map means that no row has this id. Blob columns are missing from the map, so
        // looking one up gives an empty string.
        db::Query q(&conn());
        q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE Id_radku = :id").arg(table));
        q.ParamByName("id").Value = id;
        q.Open();
        QMap<QString, QString> m;
        if (q.IsEmpty()) return m;
        for (int i = 0; i < q.FieldCount(); ++i)
            if (!q.Fields(i).IsBlob())
                m.insert(q.Fields(i).FieldName(), q.Fields(i).IsNull() ? QStringLiteral("<null>") : q.Fields(i).AsString());
        return m;
    }
};
