#pragma once
#include "platform/HttpGet.h"

#include <QString>

namespace Texty {

// Why a download failed, in the current language (`status`: the HTTP status received).
QString PricinaSite(NetFailure failure, int status = 0);

}
