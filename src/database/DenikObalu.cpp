/*
 * Keeps cover files in step with a database transaction through a journal beside the catalogue.
 * nahradit, vytvorit and smazat log an entry through zapsat before touching a file, and the first
 * entry also picks a random mark. predPotvrzenim flushes the files and writes that mark into the
 * catalogue within the transaction. The caller then commits and calls poPotvrzeni, or rolls back
 * and calls zahodit; both empty the list and remove the journal. After a crash, Obnovit compares
 * the journal's mark with the catalogue's and finishes or undoes the entries.
 */
#include "database/DenikObalu.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

// The mark lives in the file header, so it commits or rolls back with the rows.
qint64 znackaKatalogu(db::Connection &spojeni)
{
    sqlite3_stmt *st = nullptr;
    // -1 stands for a mark that could not be read. Journal marks start at 1, so a failed read does
    // not pass for a commit.
    qint64 v = -1;
    if (sqlite3 *db = spojeni.handle(); db && sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK
                                        && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

bool nahraditSoubor(const QString &z, const QString &na)
{
    // rename() replaces an existing target in one step, where QFile::rename would refuse it. Both
    // names must lie on one file system, which docasnyNazev ensures by staying in the target's
    // folder.
    return std::rename(QFile::encodeName(z).constData(), QFile::encodeName(na).constData()) == 0;
}

void synchronizovat(const QString &cesta)
{
    QFile f(cesta);
    if (f.open(QIODevice::ReadOnly))
        ::fsync(f.handle());
}

// `text`: the system's description of the failure, said in the user's language where it is known.
std::runtime_error chyba(const QString &soubor, const QString &text)
{
    return std::runtime_error(
        Texty::str(u"sObalNelzeUlozit").arg(soubor, Texty::PricinaZapisu(soubor, text)).toStdString());
}

// A temporary name belongs to its target: the same folder, the target's name and a suffix.
bool docasnyK(const QString &docasny, const QString &cil)
{
    // For the target /a/b.jpg, /a/b.jpg.x1 passes, while "/a/b.jpg." has no suffix and
    // /a/b.jpg.x/y leads into another folder. Obnovit acts on a replacement entry only if its
    // names pass.
    return !cil.isEmpty() && docasny.size() > cil.size() + 1 && docasny.startsWith(cil + QLatin1Char('.'))
           && !docasny.mid(cil.size() + 1).contains(QLatin1Char('/'));
}

} // namespace

DenikObalu::DenikObalu(db::Connection &spojeni, const QString &katalog) : m_spojeni(spojeni), m_katalog(katalog) {}

DenikObalu::~DenikObalu() { zahodit(); }

QString DenikObalu::Cesta(const QString &katalog) { return katalog + QStringLiteral("-obaly"); }

// The entry joins m_polozky only once its line is flushed, so the list holds nothing the journal
// lacks.
void DenikObalu::zapsat(const Polozka &p)
{
    QByteArray radek;
    if (!m_denik.isOpen()) {
        const qint64 nyni = znackaKatalogu(m_spojeni);
        if (nyni < 0)
            throw chyba(m_katalog, QString());
        // The mark must differ from the catalogue's present one, or Obnovit would take an
        // uncommitted transaction for a committed one.
        do
            m_znacka = QRandomGenerator::global()->bounded(1, 0x7fffffff);
        while (m_znacka == nyni);
        m_denik.setFileName(Cesta(m_katalog));
        if (!m_denik.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw chyba(m_denik.fileName(), m_denik.errorString());
        radek = "T\t" + QByteArray::number(m_znacka) + '\n';
    }
    // Percent-encoding keeps tabs and line ends out of the paths, so Obnovit can split on them. A
    // replacement gives R, the temporary name and the target; the other kinds leave the middle
    // field empty.
    radek += char(p.druh) + QByteArray("\t") + p.docasny.toUtf8().toPercentEncoding() + '\t'
             + p.cil.toUtf8().toPercentEncoding() + '\n';
    // On disk (for a killed program) before the file it names exists.
    if (m_denik.write(radek) != radek.size() || !m_denik.flush())
        throw chyba(m_denik.fileName(), m_denik.errorString());
    m_polozky.push_back(p);
}

QString DenikObalu::docasnyNazev(const QString &cil)
{
    static const char znaky[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString docasny = cil + QLatin1Char('.');
    for (int i = 0; i < 6; ++i)
        docasny += QLatin1Char(znaky[QRandomGenerator::global()->bounded(36)]);
    return docasny;
}

void DenikObalu::nahradit(const QString &cil, const QByteArray &data)
{
    const Polozka p{Druh::Nahradit, docasnyNazev(cil), cil};
    zapsat(p);
    // The catalogue's default picture folder is made when its first cover is written.
    QDir().mkpath(QFileInfo(cil).absolutePath());
    QFile f(p.docasny);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(data) != data.size() || !f.flush())
        throw chyba(cil, f.errorString());
}

bool DenikObalu::vytvorit(const QString &cil, const QByteArray &data)
{
    // Under the catalogue's lock nobody else makes cover names, so what is there now stays.
    if (QFileInfo::exists(cil) || QFileInfo(cil).isSymLink())
        return false;
    zapsat({Druh::Vytvorit, QString(), cil});
    QDir().mkpath(QFileInfo(cil).absolutePath());
    QFile f(cil);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_polozky.pop_back();
        return false;
    }
    if (f.write(data) != data.size() || !f.flush())
        throw chyba(cil, f.errorString());
    return true;
}

void DenikObalu::smazat(const QString &cesta)
{
    if (!cesta.isEmpty())
        zapsat({Druh::Smazat, QString(), cesta});
}

void DenikObalu::predPotvrzenim()
{
    if (!m_denik.isOpen())
        return;
    // A deletion has written nothing, so it has nothing to flush. The files and the journal go to
    // disk before the mark, because a committed mark makes Obnovit rely on them.
    for (const Polozka &p : m_polozky)
        if (p.druh != Druh::Smazat)
            synchronizovat(p.druh == Druh::Nahradit ? p.docasny : p.cil);
    ::fsync(m_denik.handle());
    char *zprava = nullptr;
    const QByteArray sql = "PRAGMA user_version = " + QByteArray::number(m_znacka);
    if (const int rc = sqlite3_exec(m_spojeni.handle(), sql.constData(), nullptr, nullptr, &zprava); rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(zprava);
        sqlite3_free(zprava);
        throw std::runtime_error(Texty::PricinaDatabaze(db::DbError(text, rc, m_katalog)).toStdString());
    }
}

QStringList DenikObalu::poPotvrzeni()
{
    QStringList chyby;
    for (const Polozka &p : m_polozky) {
        // On failure the temporary file goes and the old cover stays under its name. Vytvorit
        // entries need no step, being written under their final name already.
        if (p.druh == Druh::Nahradit && !nahraditSoubor(p.docasny, p.cil)) {
            chyby << p.cil;
            QFile::remove(p.docasny);
        } else if (p.druh == Druh::Smazat) {
            QFile::remove(p.cil);
        }
    }
    m_polozky.clear();
    if (m_denik.isOpen()) {
        m_denik.close();
        m_denik.remove();
    }
    return chyby;
}

// Deletions have touched nothing yet, so they need no undoing. After poPotvrzeni the list is empty
// and the journal closed, and the destructor's call does nothing.
void DenikObalu::zahodit()
{
    for (const Polozka &p : m_polozky) {
        if (p.druh == Druh::Nahradit)
            QFile::remove(p.docasny);
        else if (p.druh == Druh::Vytvorit)
            QFile::remove(p.cil);
    }
    m_polozky.clear();
    if (m_denik.isOpen()) {
        m_denik.close();
        m_denik.remove();
    }
}

void DenikObalu::Obnovit(db::Connection &spojeni, const QString &katalog)
{
    QFile denik(Cesta(katalog));
    if (!denik.open(QIODevice::ReadOnly))
        return;
    // A line cut short was being written when the program died: its file was never made.
    QList<QByteArray> radky = denik.readAll().split('\n');
    // split leaves a last piece after the final line end: empty if the journal is complete,
    // otherwise the cut line.
    radky.removeLast();
    denik.close();
    const QList<QByteArray> hlavicka = radky.value(0).split('\t');
    const bool potvrzeno = hlavicka.size() == 2 && hlavicka[0] == "T"
                           && hlavicka[1].toLongLong() == znackaKatalogu(spojeni);
    for (qsizetype i = 1; i < radky.size(); ++i) {
        const QList<QByteArray> pole = radky[i].split('\t');
        if (pole.size() != 3 || pole[0].size() != 1)
            continue;
        const QString docasny = QString::fromUtf8(QByteArray::fromPercentEncoding(pole[1]));
        const QString cil = QString::fromUtf8(QByteArray::fromPercentEncoding(pole[2]));
        switch (Druh(pole[0][0])) {
        case Druh::Nahradit:
            if (!docasnyK(docasny, cil))
                break;
            // A crash inside poPotvrzeni may leave some entries already renamed. Their rename
            // fails here for want of a temporary file, the remove finds nothing, and the target
            // keeps the new bytes.
            if (!potvrzeno || !nahraditSoubor(docasny, cil))
                QFile::remove(docasny);
            break;
        case Druh::Vytvorit:
            if (!potvrzeno)
                QFile::remove(cil);
            break;
        case Druh::Smazat:
            if (potvrzeno)
                QFile::remove(cil);
            break;
        }
    }
    // Goes last, so that a recovery cut short can be repeated at the next opening.
    denik.remove();
}
