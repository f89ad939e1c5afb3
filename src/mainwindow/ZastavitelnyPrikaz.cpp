#include "mainwindow/ZastavitelnyPrikaz.h"

#include "platform/db/StatementWatch.h"
#include "texts/Texty.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <memory>
#include <unistd.h>

namespace {

// Half of the machine's memory: more than any list needs, less than takes the system down.
qint64 mezPameti()
{
    const long stranky = ::sysconf(_SC_PHYS_PAGES), velikost = ::sysconf(_SC_PAGESIZE);
    return stranky > 0 && velikost > 0 ? qint64(stranky) * velikost / 2 : (qint64(1) << 30);
}

} // namespace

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
    db::StatementWatch hlidka(spojeni, pokracovat, mezPameti());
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
