#pragma once
// Cover files that change together with a transaction of the catalogue: whatever moment the
// program dies at, the next opening finds the old rows with their old files or the new rows
// with their new files. Every file is noted beside the catalogue before it is touched; a
// number the transaction writes into the catalogue tells afterwards whether it committed.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

class DenikObalu {
public:
    // `spojeni` is the open connection whose transaction the files follow.
    DenikObalu(db::Connection &spojeni, const QString &katalog);
    // What was not carried through after a commit is undone, as after a rollback.
    ~DenikObalu();
    DenikObalu(const DenikObalu &) = delete;
    DenikObalu &operator=(const DenikObalu &) = delete;

    // `cil` gets these bytes when the transaction commits, replacing what is there.
    void nahradit(const QString &cil, const QByteArray &data);
    // `cil` is written at once and goes again unless the transaction commits. False, with
    // nothing written, when the name is taken. Throws when it cannot be written.
    bool vytvorit(const QString &cil, const QByteArray &data);
    // The file goes when the transaction commits.
    void smazat(const QString &cesta);
    // Inside the transaction, as its last change: marks it and puts what was written on disk.
    void predPotvrzenim();
    // After the commit: new files take their names, old ones go. The names that could not be given.
    QStringList poPotvrzeni();
    // After a rollback: everything written for the transaction goes.
    void zahodit();

    static QString Cesta(const QString &katalog);
    // At opening, before anything reads the covers: finishes or undoes what a killed program
    // left. Never throws.
    static void Obnovit(db::Connection &spojeni, const QString &katalog);

private:
    enum class Druh : char { Nahradit = 'R', Vytvorit = 'N', Smazat = 'D' };
    struct Polozka {
        Druh druh;
        QString docasny, cil;
    };
    static QString docasnyNazev(const QString &cil);
    void zapsat(const Polozka &p);

    db::Connection &m_spojeni;
    QString m_katalog;
    qint64 m_znacka = 0;
    std::vector<Polozka> m_polozky;
    QFile m_denik;
};
