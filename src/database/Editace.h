#pragma once
// Program-wide values of record editing that other subsystems read.
#include <QString>

namespace Editace {
// What the films (books) query of DM is being used for: "novy", "edit", "karta", "import",
// "pujceni", "tisk", "export", "statistika", "miniatury"; empty when idle. While set, the data
// module's scroll handler of that list updates only the record count and navigation.
inline QString RezimEditaceFilmu;
inline QString RezimEditaceKnihy;
}
