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

// One pass of SQL over the rows the list shows. A column the list lacks (a free SQL text may
// leave it out) counts as empty.
Souhrn secist(db::Query &seznam)
{
    Souhrn s;
    if (!seznam.Active())
        return s;
    auto sloupec = [&](const char *nazev, const QString &vyraz, const char *jinak) {
        return seznam.FindField(QLatin1String(nazev)) ? vyraz : QLatin1String(jinak);
    };
    const QString sql =
        QStringLiteral("SELECT COUNT(*) AS Pocet, %1 AS Disky, %2 AS Pujceno, %3 AS Posledni FROM (%4) AS Seznam_statistiky")
            .arg(sloupec("Pocet_disku",
                         QStringLiteral("SUM(CASE WHEN typeof(Pocet_disku) = 'integer' THEN Pocet_disku ELSE 0 END)"),
                         "0"),
                 sloupec("Pujceno", QStringLiteral("SUM(CASE WHEN Pujceno <> 0 THEN 1 ELSE 0 END)"), "0"),
                 sloupec("Datum_porizeni", QStringLiteral("MAX(Datum_porizeni)"), "NULL"), bezRazeni(seznam.SQL()));
    db::Query q(seznam.connection());
    q.setSQL(sql);
    q.Open();
    s.pocet = q.FieldByName(QStringLiteral("Pocet")).AsInteger();
    s.disky = q.FieldByName(QStringLiteral("Disky")).AsString().toLongLong();
    s.pujceno = q.FieldByName(QStringLiteral("Pujceno")).AsInteger();
    const QDateTime posledni = db::jet::parseIsoDateTime(q.FieldByName(QStringLiteral("Posledni")).AsString());
    // The empty date stands for "not filled in"; it is no acquisition.
    if (posledni.isValid() && !DateHelper::isEmptyDate(posledni))
        s.posledni = posledni;
    q.Close();
    return s;
}

int pocet(db::Query &q)
{
    return q.Active() ? q.RecordCount() : 0;
}

QString kratkeDatum(const QDateTime &d)
{
    return d.isValid() ? DateHelper::formatDate(d.date()) : QString();
}

}  // namespace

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
    const Souhrn filmy = secist(dm.ADOQueryDatabaze);
    krok();
    const Souhrn knihy = secist(dm.ADOQueryDatabazeKnihy);
    krok();
    st.filmy = pocet(dm.ADOQueryDatabaze);
    st.knihy = pocet(dm.ADOQueryDatabazeKnihy);
    st.disky = filmy.disky;
    st.pujceno = filmy.pujceno + knihy.pujceno;
    st.posledniFilm = st.filmy > 0 ? kratkeDatum(filmy.posledni) : QString();
    st.posledniKniha = st.knihy > 0 ? kratkeDatum(knihy.posledni) : QString();
    st.herci = pocet(dm.ADOQueryHerci);
    st.autori = pocet(dm.ADOQueryAutori);
    st.kontakty = pocet(dm.ADOQueryKontakty);
    st.pujceni = pocet(dm.ADOQueryPujceni);
    st.rezervace = pocet(dm.ADOQueryRezervace);
    st.databaze = QFileInfo(cesta).fileName();
    st.zaloha = NacistPosledniZalohu(dm, upozornitPoDnech);
    return st;
}
