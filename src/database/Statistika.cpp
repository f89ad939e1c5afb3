#include "database/Statistika.h"

#include "database/Databaze.h"
#include "database/DatabazeText.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/db/JetSql.h"
#include "platform/db/SqlTokens.h"

#include <QFileInfo>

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
    for (int i = 0; i < konec; ++i)
        text += tokens[i].text;
    return text;
}

struct Souhrn {
    int pocet = 0;
    qint64 disky = 0;
    int pujceno = 0;
    QDateTime posledni;
};

// The rows a list shows: an open list's own; a list not read yet will show its whole table, so
// that is what counts for it. Empty SQL when no catalogue is bound.
struct RadkySeznamu {
    db::Query &seznam;
    QString sql;
    QStringList sloupce;
};

RadkySeznamu radkySeznamu(TDM &dm, SeznamDM s)
{
    db::Query &q = DotazSeznamu(dm, s);
    if (q.Active())
        return {q, bezRazeni(q.SQL()), q.GetFieldNames()};
    const QString tabulka = TabulkaNeotevrenehoSeznamu(s);
    if (tabulka.isEmpty() || !q.connection() || !q.connection()->Connected())
        return {q, {}, {}};
    return {q, QStringLiteral("SELECT * FROM ") + tabulka, q.connection()->GetFieldNames(tabulka)};
}

// One pass of SQL over the rows the list shows. A column the list lacks (a free SQL text may
// leave it out) counts as empty.
Souhrn secist(TDM &dm, SeznamDM seznam)
{
    Souhrn s;
    const RadkySeznamu r = radkySeznamu(dm, seznam);
    if (r.sql.isEmpty())
        return s;
    auto sloupec = [&](const char *nazev, const QString &vyraz, const char *jinak) {
        return r.sloupce.contains(QLatin1String(nazev), Qt::CaseInsensitive) ? vyraz : QLatin1String(jinak);
    };
    const QString sql =
        QStringLiteral("SELECT COUNT(*) AS Pocet, %1 AS Disky, %2 AS Pujceno, %3 AS Posledni FROM (%4) AS Seznam_statistiky")
            .arg(sloupec("Pocet_disku",
                         QStringLiteral("SUM(CASE WHEN typeof(Pocet_disku) = 'integer' THEN Pocet_disku ELSE 0 END)"),
                         "0"),
                 sloupec("Pujceno", QStringLiteral("SUM(CASE WHEN Pujceno <> 0 THEN 1 ELSE 0 END)"), "0"),
                 sloupec("Datum_porizeni", QStringLiteral("MAX(Datum_porizeni)"), "NULL"), r.sql);
    db::Query q(r.seznam.connection());
    q.setSQL(sql);
    q.Open();
    s.pocet = r.seznam.Active() ? r.seznam.RecordCount() : q.FieldByName(QStringLiteral("Pocet")).AsInteger();
    s.disky = q.FieldByName(QStringLiteral("Disky")).AsString().toLongLong();
    s.pujceno = q.FieldByName(QStringLiteral("Pujceno")).AsInteger();
    const QDateTime posledni = db::jet::parseIsoDateTime(q.FieldByName(QStringLiteral("Posledni")).AsString());
    // The empty date stands for "not filled in"; it is no acquisition.
    if (posledni.isValid() && !DateHelper::isEmptyDate(posledni))
        s.posledni = posledni;
    q.Close();
    return s;
}

QString kratkeDatum(const QDateTime &d)
{
    return d.isValid() ? DateHelper::formatDate(d.date()) : QString();
}

}  // namespace

int PocetRadkuSeznamu(TDM &dm, SeznamDM s)
{
    const RadkySeznamu r = radkySeznamu(dm, s);
    if (r.seznam.Active())
        return r.seznam.RecordCount();
    if (r.sql.isEmpty())
        return 0;
    db::Query q(r.seznam.connection());
    q.setSQL(QStringLiteral("SELECT COUNT(*) AS Pocet FROM (%1) AS Seznam_statistiky").arg(r.sql));
    q.Open();
    return q.FieldByName(QStringLiteral("Pocet")).AsInteger();
}

PosledniZaloha NacistPosledniZalohu(TDM &dm, int upozornitPoDnech)
{
    PosledniZaloha z;
    db::Query &nastaveni = dm.ADOQueryNastaveni;
    if (nastaveni.Active() && !nastaveni.IsEmpty()) {
        db::Field &pole = nastaveni.FieldByName(QStringLiteral("Posledni_zaloha"));
        z.text = pole.AsString();
        if (!z.text.isEmpty()) {
            const QDateTime hranice(QDate::currentDate().addDays(-upozornitPoDnech), QTime(0, 0));
            z.cervene = pole.AsDateTime() < hranice;
        }
    }
    if (z.text.isEmpty()) {
        z.text = DatabazeText(QStringLiteral("sNeprovedena"));
        z.cervene = true;
    }
    return z;
}

StatistikaKatalogu SpocitatStatistiku(TDM &dm, const QString &cesta, int upozornitPoDnech,
                                      const std::function<void()> &mezikrok)
{
    auto krok = [&] {
        if (mezikrok)
            mezikrok();
    };
    StatistikaKatalogu st;
    st.datum = DateHelper::formatDateTime(DatumSouboru(cesta));
    const Souhrn filmy = secist(dm, SeznamDM::Filmy);
    krok();
    const Souhrn knihy = secist(dm, SeznamDM::Knihy);
    krok();
    st.filmy = filmy.pocet;
    st.knihy = knihy.pocet;
    st.disky = filmy.disky;
    st.pujceno = filmy.pujceno + knihy.pujceno;
    st.posledniFilm = st.filmy > 0 ? kratkeDatum(filmy.posledni) : QString();
    st.posledniKniha = st.knihy > 0 ? kratkeDatum(knihy.posledni) : QString();
    st.herci = PocetRadkuSeznamu(dm, SeznamDM::Herci);
    st.autori = PocetRadkuSeznamu(dm, SeznamDM::Autori);
    st.kontakty = PocetRadkuSeznamu(dm, SeznamDM::Kontakty);
    st.pujceni = PocetRadkuSeznamu(dm, SeznamDM::Pujceni);
    st.rezervace = PocetRadkuSeznamu(dm, SeznamDM::Rezervace);
    st.databaze = QFileInfo(cesta).fileName();
    st.zaloha = NacistPosledniZalohu(dm, upozornitPoDnech);
    return st;
}
