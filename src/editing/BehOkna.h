#pragma once
// How a record card runs: modally, or, while its test hook is set, shown and handed to the
// hook, which drives its handlers; a card the hook leaves open is closed as cancelled.
#include <QDialog>
#include <functional>

template <class Okno>
int BehOkna(Okno &okno, const std::function<void(Okno &)> &hook)
{
    if (!hook)
        return okno.exec();
    okno.show();
    hook(okno);
    if (!okno.skoncila())
        okno.done(QDialog::Rejected);
    return okno.result();
}
