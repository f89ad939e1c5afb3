// The catalogue tests read the program's texts from the Czech language file.
#include <gtest/gtest.h>

#include "texts/Texty.h"

namespace {

class CeskeTexty : public ::testing::Environment {
public:
    void SetUp() override { Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini"))); }
};

const auto *const prostredi = ::testing::AddGlobalTestEnvironment(new CeskeTexty);

}
