#pragma once
#include "platform/ImportSource.h"

#include <QString>
#include <exception>

namespace Texty {

// Why an older catalogue file was refused, in the current language.
QString PricinaZdroje(const SourceError &e);

// The cause of a failure as a window shows it: a source's refusal in the current language,
// any other failure by its own message.
QString PricinaChyby(const std::exception &e);

}
