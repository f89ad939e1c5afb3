#pragma once
// A list opening that runs a statement the user's text shaped: the window stays
// responsive, a box with Cancel appears when it takes long, and it is stopped when it
// takes more memory than a statement may. Nothing of it leaks to the caller.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace db {
class Connection;
}

// How much a statement may grow the program's memory on a machine with `fyzicka` bytes of memory
// of which `dostupna` are free now (0: not known): what the desktop can spare without swapping.
qint64 MezPametiPrikazu(qint64 fyzicka, qint64 dostupna);

// Runs `prace` (which opens queries of `spojeni`); the reason it failed or was stopped,
// or an empty text.
QString SpustitZastavitelne(db::Connection &spojeni, const std::function<void()> &prace);
