#include "mainwindow/ZastavitelnyPrikaz.h"

#include "platform/db/StatementWatch.h"
#include "texts/Texty.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace {

qint64 fyzickaPamet()
{
    const long stranky = ::sysconf(_SC_PHYS_PAGES), velikost = ::sysconf(_SC_PAGESIZE);
    return stranky > 0 && velikost > 0 ? qint64(stranky) * velikost : 0;
}

// What the system could give without swapping ("MemAvailable"); 0 when it does not say.
qint64 dostupnaPamet()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray radek = f.readLine(); !radek.isEmpty(); radek = f.readLine())
        if (radek.startsWith("MemAvailable:")) {
            const QList<QByteArray> casti = radek.simplified().split(' ');
            return casti.size() >= 2 ? casti[1].toLongLong() * 1024 : 0;
        }
    return 0;
}

} // namespace

qint64 MezPametiPrikazu(qint64 fyzicka, qint64 dostupna)
{
    // Room for a large list, and beyond that no more than an eighth of the machine, nor half of
    // what is free now: a statement that grows past it would soon have the desktop swapping.
    constexpr qint64 kNejmene = qint64(512) << 20;
    qint64 mez = fyzicka > 0 ? fyzicka / 8 : (qint64(1) << 30);
    if (dostupna > 0)
        mez = std::min(mez, dostupna / 2);
    return std::max(mez, kNejmene);
}

QString SpustitZastavitelne(db::Connection &spojeni, const std::function<void()> &prace)
{
    QElapsedTimer hodiny;
    hodiny.start();
    std::unique_ptr<QProgressDialog> okno;
    auto pokracovat = [&] {
        if (!okno && hodiny.elapsed() >= 500) {
            okno = std::make_unique<QProgressDialog>(Texty::str(u"sPrikazBezi"), Texty::str(u"sStorno"), 0, 0,
                                                     QApplication::activeWindow());
            okno->setWindowModality(Qt::ApplicationModal);   // nothing else reaches the connection meanwhile
            okno->setMinimumDuration(0);
            okno->show();
        }
        if (okno)
            QCoreApplication::processEvents();
        return !okno || !okno->wasCanceled();
    };
    QString chyba;
    db::StatementWatch hlidka(spojeni, pokracovat, MezPametiPrikazu(fyzickaPamet(), dostupnaPamet()));
    try {
        prace();
    } catch (const std::exception &e) {
        chyba = QString::fromUtf8(e.what());
    }
    switch (hlidka.stopped()) {
    case db::StatementWatch::Stop::Cancelled: chyba = Texty::str(u"sPrikazZastaven"); break;
    case db::StatementWatch::Stop::Memory: chyba = Texty::str(u"sPrikazPrilisPameti"); break;
    case db::StatementWatch::Stop::None: break;
    }
    return chyba;
}
