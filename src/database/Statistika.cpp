/*
 * Counts and sums the rows of a catalogue's lists through queries of its own. RadkySeznamuDM turns
 * a list into SQL text and column names; that text then becomes the subquery of a summary or of a
 * plain COUNT(*), run on whichever connection is given. A full count has two stages:
 * ZadatStatistiku copies what it needs out of TDM into plain values, then spocitat works from that
 * copy alone, so it can use a separate connection. Films and books get the full summary, the other
 * five lists just a row count. The overload taking TDM runs both stages and adds the last backup.
 */
#include "database/Statistika.h"

#include "database/Databaze.h"
#include "database/DatabazeText.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/db/JetSql.h"
#include "platform/db/SqlTokens.h"

#include <QFileInfo>
#include <tuple>

namespace {

// The list's SQL without its closing ORDER BY: counting needs no order, and sorting a large
// list under the Czech collation costs more than the count. Kept whole when TOP or LIMIT picks
// rows by that order, or when the text cannot be read.
QString bezRazeni(const QString &sql)
{
    QList<db::sql::Token> tokens;
    try {
        tokens = db::sql::tokenize(sql, true);
    } catch (const std::exception &) {
        return sql;
    }
    int hloubka = 0, konec = -1;
    // Only an ORDER outside all brackets is cut off; one inside a subquery belongs to that
    // subquery and stays. TOP and LIMIT stop the cut at any depth. With SELECT * FROM t WHERE (a =
    // 1) ORDER BY a the depth goes to 1 and back to 0, so the text ends just before ORDER.
    for (int i = 0; i < tokens.size(); ++i) {
        const db::sql::Token &t = tokens[i];
        if (t.isOp("("))
            ++hloubka;
        else if (t.isOp(")"))
            --hloubka;
        else if (t.isWord("TOP") || t.isWord("LIMIT"))
            return sql;
        else if (hloubka == 0 && t.isWord("ORDER"))
            konec = i;
    }
    if (konec < 0)
        return sql;
    QString text;
    // The texts are joined with nothing between them, so the blanks have to come from the tokens
    // themselves.
    for (int i = 0; i < konec; ++i)
        text += tokens[i].text;
    return text;
}

}  // namespace

RadkySeznamu RadkySeznamuDM(TDM &dm, SeznamDM s)
{
    // A list not read yet will show its whole table, so that is what counts for it.
    db::Query &q = DotazSeznamu(dm, s);
    // The result holds a reference to DM's query, not a copy, so it must not outlive that query.
    if (q.Active())
        return {q, bezRazeni(q.SQL()), q.GetFieldNames()};
    const QString tabulka = TabulkaNeotevrenehoSeznamu(s);
    // Empty SQL is the signal that there is nothing to count: secist then returns a zero summary
    // and spocitatRadky returns 0, both without running a query.
    if (tabulka.isEmpty() || !q.connection() || !q.connection()->Connected())
        return {q, {}, {}};
    return {q, QStringLiteral("SELECT * FROM ") + tabulka, q.connection()->GetFieldNames(tabulka)};
}

// Decides by typeof, because an SQLite column can hold values of different types. A text may have
// at most 11 characters, enough for a sign and ten digits such as -2147483648, so the CAST stays
// well within 64 bits and the range test can then reject 9999999999. The first GLOB pair checks
// how the text starts and the substr test checks the rest: '+12' gives 12, while '12a', '1.5' and
// a real number give 0.
QString CeleCisloSql(const QString &sloupec)
{
    // Text columns hold whatever was typed: only an optional sign and digits make a number.
    return QStringLiteral(
               "(CASE WHEN typeof(%1) = 'integer' THEN (CASE WHEN %1 BETWEEN -2147483648 AND 2147483647 THEN %1 ELSE 0 END) "
               "WHEN typeof(%1) = 'text' AND length(%1) <= 11 AND (%1 GLOB '[0-9]*' OR %1 GLOB '[+-][0-9]*') "
               "AND substr(%1, 2) NOT GLOB '*[^0-9]*' "
               "AND CAST(%1 AS INTEGER) BETWEEN -2147483648 AND 2147483647 THEN CAST(%1 AS INTEGER) "
               "ELSE 0 END)")
        .arg(sloupec);
}

// secist reads the results back by their aliases, so an alias has to change in both places. The
// two arg calls must keep their order: the first fills %1 to %11, the second %12 to %15. sqlRadku
// goes in with the second because one multi-argument call scans the text once; put in earlier, a
// LIKE "%2" in a filter would be taken for a placeholder. Without a price or year column, COUNT(*)
// reports every row as lacking one.
QString SqlSouhrnuSeznamu(const QString &sqlRadku, const QStringList &sloupce)
{
    const auto ma = [&](const char *nazev) { return sloupce.contains(QLatin1String(nazev), Qt::CaseInsensitive); };
    // A column the list lacks (a free SQL text may leave it out) counts as empty.
    auto soucet = [&](const char *nazev, const QString &vyraz) {
        // The constant keeps the alias in the result, so secist finds the same fields whatever
        // columns the list has.
        return ma(nazev) ? QStringLiteral("SUM(%1)").arg(vyraz) : QStringLiteral("0");
    };
    auto cele = [&](const char *nazev) { return soucet(nazev, CeleCisloSql(QLatin1String(nazev))); };
    // A price past the range of money (written by another program) is no amount: it is counted
    // apart, and the sums it would falsify cannot be shown.
    const QString vRozsahu = QStringLiteral(
        "typeof(Cena_media) IN ('integer', 'real') AND Cena_media BETWEEN -922337203685477.5807 AND 922337203685477.5807");
    // round comes before CAST because the product is floating point and CAST cuts towards zero,
    // which could lose a ten-thousandth. A price of 12.5 becomes 125000; NULL, text and a price
    // out of range become 0.
    const QString cena =
        QStringLiteral("(CASE WHEN %1 THEN CAST(round(Cena_media * 10000) AS INTEGER) ELSE 0 END)").arg(vRozsahu);
    // The type test is repeated outside the NOT; otherwise NULL and text prices would be counted
    // as out of range too.
    const QString mimo = QStringLiteral(
        "SUM(CASE WHEN typeof(Cena_media) IN ('integer', 'real') AND NOT (%1) THEN 1 ELSE 0 END)").arg(vRozsahu);
    // The empty date stands for "not filled in"; it is no acquisition.
    const QString datum = QStringLiteral(
        "(CASE WHEN typeof(Datum_porizeni) = 'text' AND Datum_porizeni <> '' "
        "AND substr(Datum_porizeni, 1, 10) <> '1900-01-01' THEN Datum_porizeni END)");
    // A price is up to 64 bits of ten-thousandths, so the prices are summed in two halves, each
    // of which a 64-bit sum holds: the high 32 bits (with the sign) and the low 32 bits (no "&":
    // the list's SQL is the catalogue's dialect, where it joins texts).
    return QStringLiteral("SELECT COUNT(*) AS Pocet, %1 AS Disky, %2 AS Pujceno, %3 AS Prvni, %4 AS Posledni, "
                          "%5 AS CenaVyssi, %14 AS CenaNizsi, %6 AS BezCeny, %7 AS Roky, %8 AS BezRoku, %9 AS Hodnoceni, "
                          "%10 AS VlastniHodnoceni, %11 AS Delka, %12 AS Stran, %15 AS CenaMimo FROM (%13) AS Seznam_statistiky")
        .arg(cele("Pocet_disku"), soucet("Pujceno", QStringLiteral("CASE WHEN Pujceno <> 0 THEN 1 ELSE 0 END")),
             ma("Datum_porizeni") ? QStringLiteral("MIN(%1)").arg(datum) : QStringLiteral("NULL"),
             ma("Datum_porizeni") ? QStringLiteral("MAX(%1)").arg(datum) : QStringLiteral("NULL"),
             soucet("Cena_media", QStringLiteral("(%1 >> 32)").arg(cena)),
             ma("Cena_media") ? QStringLiteral("SUM(%1 = 0)").arg(cena) : QStringLiteral("COUNT(*)"),
             cele("Rok_vydani"),
             ma("Rok_vydani") ? QStringLiteral("SUM(%1 = 0)").arg(CeleCisloSql(QStringLiteral("Rok_vydani")))
                              : QStringLiteral("COUNT(*)"),
             cele("Hodnoceni"), cele("Vlastni_hodnoceni"), cele("Delka_filmu"))
        .arg(cele("Pocet_stran"), sqlRadku, soucet("Cena_media", QStringLiteral("(%1 - ((%1 >> 32) << 32))").arg(cena)),
             ma("Cena_media") ? mimo : QStringLiteral("0"));
}

namespace {

SouhrnSeznamu secist(db::Connection *spojeni, const QString &sqlRadku, const QStringList &sloupce, int otevreno)
{
    SouhrnSeznamu s;
    if (sqlRadku.isEmpty())
        return s;
    db::Query q(spojeni);
    q.setSQL(SqlSouhrnuSeznamu(sqlRadku, sloupce));
    q.Open();
    // The value goes through text to 64 bits, since a sum over a long list may pass the range of
    // int.
    auto cislo = [&](const char *nazev) { return q.FieldByName(QLatin1String(nazev)).AsString().toLongLong(); };
    // Prvni and Posledni are MIN and MAX over ISO text, whose alphabetical order is also the order
    // in time. Rows without a usable date give NULL there, which both functions skip.
    auto datumPole = [&](const char *nazev) {
        return db::jet::parseIsoDateTime(q.FieldByName(QLatin1String(nazev)).AsString());
    };
    // Zero is a valid count of an open list, so only a negative value falls back to the COUNT(*)
    // of the statement.
    s.pocet = otevreno >= 0 ? otevreno : int(cislo("Pocet"));
    s.disky = cislo("Disky");
    s.pujceno = int(cislo("Pujceno"));
    s.prvni = datumPole("Prvni");
    s.posledni = datumPole("Posledni");
    // Puts the two halves together; the high one carries the sign. A price of -0.0001 is stored as
    // -1, split into -1 and 4294967295, and -1 * 4294967296 + 4294967295 gives -1 again. The first
    // factor is widened before multiplying, so the product cannot overflow 64 bits.
    s.cena = __int128(cislo("CenaVyssi")) * (__int128(1) << 32) + cislo("CenaNizsi");
    s.bezCeny = int(cislo("BezCeny"));
    s.cenaMimo = int(cislo("CenaMimo"));
    s.roky = cislo("Roky");
    s.bezRoku = int(cislo("BezRoku"));
    s.hodnoceni = cislo("Hodnoceni");
    s.vlastniHodnoceni = cislo("VlastniHodnoceni");
    s.delka = cislo("Delka");
    s.stran = cislo("Stran");
    q.Close();
    return s;
}

int spocitatRadky(db::Connection *spojeni, const QString &sqlRadku)
{
    if (sqlRadku.isEmpty())
        return 0;
    db::Query q(spojeni);
    q.setSQL(QStringLiteral("SELECT COUNT(*) AS Pocet FROM (%1) AS Seznam_statistiky").arg(sqlRadku));
    q.Open();
    return q.FieldByName(QStringLiteral("Pocet")).AsInteger();
}

}  // namespace

SouhrnSeznamu SecistSeznam(TDM &dm, SeznamDM seznam)
{
    const RadkySeznamu r = RadkySeznamuDM(dm, seznam);
    return secist(r.seznam.connection(), r.sql, r.sloupce, r.seznam.Active() ? r.seznam.RecordCount() : -1);
}

namespace {

QString kratkeDatum(const QDateTime &d)
{
    return d.isValid() ? DateHelper::formatDate(d.date()) : QString();
}

}  // namespace

int PocetRadkuSeznamu(TDM &dm, SeznamDM s)
{
    const RadkySeznamu r = RadkySeznamuDM(dm, s);
    // An open list already knows its number of rows, so no statement is run for it.
    if (r.seznam.Active())
        return r.seznam.RecordCount();
    return spocitatRadky(r.seznam.connection(), r.sql);
}

PosledniZaloha NacistPosledniZalohu(TDM &dm, int upozornitPoDnech)
{
    PosledniZaloha z;
    db::Query &nastaveni = dm.ADOQueryNastaveni;
    if (nastaveni.Active() && !nastaveni.IsEmpty()) {
        db::Field &pole = nastaveni.FieldByName(QStringLiteral("Posledni_zaloha"));
        z.text = pole.AsString();
        if (!z.text.isEmpty()) {
            // The limit is midnight at the start of the day, so the hour of the backup does not
            // matter. With 7 days on 20 March the limit is 13 March 0:00: a backup from any time
            // on 13 March is still in order, one from 12 March is red.
            const QDateTime hranice(QDate::currentDate().addDays(-upozornitPoDnech), QTime(0, 0));
            z.cervene = pole.AsDateTime() < hranice;
        }
    }
    // Reached with an empty text when the settings are closed, have no row or hold no date; all
    // three count as no backup.
    if (z.text.isEmpty()) {
        z.text = DatabazeText(QStringLiteral("sNeprovedena"));
        z.cervene = true;
    }
    return z;
}

namespace {

// The figures that follow from the two sums.
void doplnitZeSouhrnu(StatistikaKatalogu &st)
{
    // Needs both summaries finished. A summary that failed still has its default values, so its
    // figures come out as 0 or empty here, and only nespocitane tells them from a list that really
    // is empty.
    const SouhrnSeznamu &filmy = st.souhrnFilmu, &knihy = st.souhrnKnih;
    st.filmy = filmy.pocet;
    st.knihy = knihy.pocet;
    st.disky = filmy.disky;
    st.pujceno = filmy.pujceno + knihy.pujceno;
    st.posledniFilm = st.filmy > 0 ? kratkeDatum(filmy.posledni) : QString();
    st.posledniKniha = st.knihy > 0 ? kratkeDatum(knihy.posledni) : QString();
}

}  // namespace

ZadaniStatistiky ZadatStatistiku(TDM &dm, const QString &cesta)
{
    ZadaniStatistiky z;
    z.cesta = cesta;
    const std::pair<SeznamDM, SeznamKeSpocitani *> seznamy[] = {
        {SeznamDM::Filmy, &z.filmy},       {SeznamDM::Knihy, &z.knihy},       {SeznamDM::Herci, &z.herci},
        {SeznamDM::Autori, &z.autori},     {SeznamDM::Kontakty, &z.kontakty}, {SeznamDM::Pujceni, &z.pujceni},
        {SeznamDM::Rezervace, &z.rezervace}};
    // Only texts and numbers are copied, with no reference to a DM query, so the filters are fixed
    // as they stand now and a later change in the window does not affect the count.
    for (const auto &[seznam, cil] : seznamy) {
        const RadkySeznamu r = RadkySeznamuDM(dm, seznam);
        cil->sql = r.sql;
        cil->sloupce = r.sloupce;
        cil->otevreno = r.seznam.Active() ? r.seznam.RecordCount() : -1;
    }
    return z;
}

namespace {

StatistikaKatalogu spocitat(const ZadaniStatistiky &z, db::Connection *spojeni, const std::function<void()> &krok)
{
    StatistikaKatalogu st;
    st.datum = DateHelper::formatDateTime(DatumSouboru(z.cesta));
    st.databaze = QFileInfo(z.cesta).fileName();
    // One list that cannot be read leaves its own figures unknown, never the others; a stopped
    // count stops.
    const auto zkusit = [&](SeznamDM seznam, const std::function<void()> &prace) {
        try {
            prace();
        } catch (const db::DbError &e) {
            // An interrupt must leave the function; caught like other errors, it would mark one
            // list as unreadable and the count would go on with the next.
            if (e.sqliteCode() == 9 /* SQLITE_INTERRUPT */)
                throw;
            st.nespocitane.append(seznam);
        }
    };
    zkusit(SeznamDM::Filmy, [&] { st.souhrnFilmu = secist(spojeni, z.filmy.sql, z.filmy.sloupce, z.filmy.otevreno); });
    // krok is called outside zkusit, so an exception it throws ends the whole count instead of
    // being booked against a list.
    krok();
    zkusit(SeznamDM::Knihy, [&] { st.souhrnKnih = secist(spojeni, z.knihy.sql, z.knihy.sloupce, z.knihy.otevreno); });
    krok();
    doplnitZeSouhrnu(st);
    const std::tuple<SeznamDM, const SeznamKeSpocitani *, int *> pocty[] = {
        {SeznamDM::Herci, &z.herci, &st.herci},          {SeznamDM::Autori, &z.autori, &st.autori},
        {SeznamDM::Kontakty, &z.kontakty, &st.kontakty}, {SeznamDM::Pujceni, &z.pujceni, &st.pujceni},
        {SeznamDM::Rezervace, &z.rezervace, &st.rezervace}};
    // When a count throws, the assignment is not reached and the figure keeps its initial 0.
    for (const auto &[seznam, zdroj, cil] : pocty)
        zkusit(seznam, [&, zdroj = zdroj, cil = cil] {
            *cil = zdroj->otevreno >= 0 ? zdroj->otevreno : spocitatRadky(spojeni, zdroj->sql);
        });
    return st;
}

}  // namespace

StatistikaKatalogu SpocitatStatistiku(const ZadaniStatistiky &z, const std::atomic<bool> *zruseno)
{
    db::Connection spojeni;
    spojeni.setConnectionString(db::Connection::forPath(z.cesta));
    // A failure to open is not caught here, as it concerns the whole catalogue and not one list.
    spojeni.OpenReader(zruseno, true);
    return SpocitatStatistiku(z, spojeni, zruseno);
}

StatistikaKatalogu SpocitatStatistiku(const ZadaniStatistiky &z, db::Connection &spojeni, const std::atomic<bool> *zruseno)
{
    // The flag is tested between the summaries and raises the same code as an interrupted SQLite
    // statement, so the caller sees one kind of cancellation. Without a flag this step does
    // nothing.
    return spocitat(z, &spojeni, [zruseno] {
        if (zruseno && zruseno->load())
            throw db::DbError(QStringLiteral("The count was cancelled"), 9 /* SQLITE_INTERRUPT */);
    });
}

StatistikaKatalogu SpocitatStatistiku(TDM &dm, const QString &cesta, int upozornitPoDnech,
                                      const std::function<void()> &mezikrok)
{
    // The request is complete before mezikrok first runs, so whatever the window does in that call
    // cannot change which rows are counted. The test for an empty mezikrok is needed because
    // calling an empty std::function throws.
    StatistikaKatalogu st = spocitat(ZadatStatistiku(dm, cesta), DotazSeznamu(dm, SeznamDM::Filmy).connection(), [&] {
        if (mezikrok)
            mezikrok();
    });
    // spocitat has no access to DM's settings and leaves zaloha at its default, so it is filled in
    // afterwards.
    st.zaloha = NacistPosledniZalohu(dm, upozornitPoDnech);
    return st;
}
