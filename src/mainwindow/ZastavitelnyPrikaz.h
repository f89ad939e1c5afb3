#pragma once
// A list opening that runs a statement the user's text shaped: the window stays
// responsive, a box with Cancel appears when it takes long, and it is stopped when it
// takes more memory than a statement may. Nothing of it leaks to the caller.
#include <QString>
#include <functional>

namespace db {
class Connection;
}

// Runs `prace` (which opens queries of `spojeni`); the reason it failed or was stopped,
// or an empty text.
QString SpustitZastavitelne(db::Connection &spojeni, const std::function<void()> &prace);
