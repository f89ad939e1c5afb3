#pragma once
#include "platform/ImportSource.h"

#include <QString>
#include <exception>

namespace Texty {

// Why an older catalogue file was refused, in the current language.
QString PricinaZdroje(const SourceError &e);

// The cause of a failure as a window shows it: a source's refusal and the database engine's
// failures with files (full disk, read-only, cannot open...) in the current language, any other
// failure by its own message.
QString PricinaChyby(const std::exception &e);

}
