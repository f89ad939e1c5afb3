/*
 * Brings a catalogue file up to the current schema version by walking a chain of steps, each
 * naming the version it starts from and the one it leads to. ProvestAktualizaci picks the steps by
 * comparing the global Databaze::VerzeDatabaze with each start version and advances that global
 * after each success. A step works through the connections and the settings query owned by TDM, so
 * these must not be in use elsewhere meanwhile. A file already current only has its covers moved.
 */
#include "database/AktualizaceSchematu.h"

#include "database/Databaze.h"
#include "database/DatabazeText.h"
#include "database/Schema.h"
#include "database/uDM.h"

namespace {

bool obsahuje(const QStringList &nazvy, const QString &nazev)
{
    return nazvy.contains(nazev, Qt::CaseInsensitive);
}

// Closes first because the connection may still be open, perhaps on another file, and the new
// string has to be in place before Open.
void pripojit(db::Connection &c, const QString &cs)
{
    c.Close();
    c.setLoginPrompt(false);
    c.setConnectionString(cs);
    c.Open();
}

// Runs one step: missing tables, their indexes, the new version number, missing columns, then the
// covers where due. Each failure ends as ChybaDatabaze carrying the version the step started from.
void provestKrok(TDM &dm, const QString &cs, const Schema::KrokAktualizace &krok)
{
    db::Connection &schema = dm.ADOConnectionZalozitDB;
    db::Command &prikaz = dm.ADOCommandZalozitDB;
    pripojit(schema, cs);
    prikaz.setConnection(&schema);
    schema.BeginTrans();
    try {
        // Tables a file already holds are kept as they are.
        const QStringList existujici = schema.GetTableNames();
        // Only tables created here get indexes below; one that was already in the file is left out
        // of both loops.
        QList<const Schema::Tabulka *> nove;
        for (const Schema::Tabulka &t : krok.noveTabulky)
            if (!obsahuje(existujici, t.nazev))
                nove << &t;
        for (const Schema::Tabulka *t : nove) {
            prikaz.CommandText = Schema::PrikazVytvoreni(*t);
            prikaz.Execute();
        }
        for (const Schema::Tabulka *t : nove) {
            prikaz.CommandText = Schema::PrikazIndexu(t->nazev);
            prikaz.Execute();
        }

        db::Query &nastaveni = dm.ADOQueryNastaveni;
        nastaveni.DisableControls();
        try {
            nastaveni.First();
            nastaveni.Edit();
            nastaveni.FieldByName(QStringLiteral("Verze_programu")).setAsString(krok.dalsiVerze);
            nastaveni.Post();
        } catch (...) {
            // Controls are switched on again on both ways out, or whatever shows this query would
            // stay frozen.
            nastaveni.EnableControls();
            throw;
        }
        nastaveni.EnableControls();

        if (!krok.noveSloupce.isEmpty()) {
            db::Connection &filmy = dm.ADOConnectionDatabaze;
            pripojit(filmy, cs);
            dm.ADOQueryDatabaze.setConnection(&filmy);
            // Checking for the column first lets a step run on a file that already has it.
            for (const QString &sql : krok.noveSloupce) {
                // "ALTER TABLE <table> ADD <column> <type>"
                const QStringList casti = sql.split(QLatin1Char(' '));
                // The split makes word 2 the table and word 4 the column: "ALTER TABLE T ADD C
                // TEXT" gives T and C. The statements therefore need exactly one space between
                // words.
                if (!obsahuje(filmy.GetFieldNames(casti.value(2)), casti.value(4)))
                    filmy.Execute(sql);
            }
            filmy.Close();
        }
        // the move to the current layout belongs to the step that reaches the current version
        if (krok.dalsiVerze == Schema::AktualniVerze)
            schema.SeparateCovers();
        schema.CommitTrans();
    } catch (const std::exception &e) {
        // Errors during the clean-up are swallowed so that the caller gets the reason the step
        // itself failed.
        try {
            if (schema.InTransaction())
                schema.RollbackTrans();
            // A pending edit is dropped before the query is closed and opened again.
            if (dm.ADOQueryNastaveni.State() != db::DataSetState::dsBrowse
                && dm.ADOQueryNastaveni.Active())
                dm.ADOQueryNastaveni.Cancel();
            // The row as the file holds it again.
            dm.ADOQueryNastaveni.Close();
            dm.ADOQueryNastaveni.Open();
        } catch (...) {
        }
        schema.Close();
        throw ChybaDatabaze(ZpravyDatabaze::AktualizaceSelhala().arg(krok.verze)
                            + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
    schema.Close();
}

}  // namespace

// Steps are matched by their start version; the version the chain ends at is covered by the first
// test.
bool VerzePrijata(const QString &verze)
{
    if (verze == Schema::AktualniVerze)
        return true;
    for (const Schema::KrokAktualizace &krok : Schema::KrokyAktualizace())
        if (verze == krok.verze)
            return true;
    return false;
}

bool ProvestAktualizaci(TDM &dm, const QString &cs)
{
    // A file the program refuses is left exactly as it is.
    if (!VerzePrijata(Databaze::VerzeDatabaze))
        return false;
    if (Databaze::VerzeDatabaze == Schema::AktualniVerze) {
        // A current file of the earlier cover layout; one on a read-only medium is read as it is.
        db::Connection &schema = dm.ADOConnectionZalozitDB;
        try {
            pripojit(schema, cs);
            schema.SeparateCovers();
        } catch (const std::exception &e) {
            // A failed move is only logged, and the catalogue still opens.
            qWarning("Covers stay in the rows: %s", e.what());
        }
        schema.Close();
        return false;
    }
    bool vstoupeno = false;
    // Steps must be listed in order, since one pass has to catch them all: with 1 to 2 and 2 to 3,
    // a file at 1 runs both and a file at 2 only the second.
    for (const Schema::KrokAktualizace &krok : Schema::KrokyAktualizace()) {
        if (Databaze::VerzeDatabaze != krok.verze)
            continue;
        vstoupeno = true;
        provestKrok(dm, cs, krok);
        // Set only after the step has returned, so a throw leaves the global at the version the
        // file still has.
        Databaze::VerzeDatabaze = krok.dalsiVerze;
    }
    return vstoupeno;
}
