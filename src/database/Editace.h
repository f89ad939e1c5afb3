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

namespace Editace {
// The value a dialog hands back to the window that opened it (the code-list picker's choice,
// the contact card's saved number); it keeps its last value until the next dialog sets it.
inline QString PredanaHodnota;
}
