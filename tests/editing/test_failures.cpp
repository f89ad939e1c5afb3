// What a save or a cover file that the system refuses tells the user: the cause in the user's
// language, with the file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/OwnerRightsOnly.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestEnv.h"
#include "common/TestFiles.h"
#include "database/Databaze.h"
#include "editing/CoverSlots.h"
#include "editing/ZaznamEditace.h"
#include "texts/Texty.h"

namespace {

using Zaznam::Druh;
using Zaznam::Editor;

constexpr auto kReadOnly = QFileDevice::ReadOwner | QFileDevice::ReadUser;
constexpr auto kReadOnlyFolder = kReadOnly | QFileDevice::ExeOwner | QFileDevice::ExeUser;
constexpr auto kWritableFolder = kReadOnlyFolder | QFileDevice::WriteOwner;

}  // namespace

// A catalogue opened for browsing (the file, or its folder, read-only) and an edit saved all
// the same: the box says which of them may not be written, not the engine's words.
TEST(SaveRefused, AReadOnlyCatalogueSaysWhatMayNotBeWritten)
{
    FreshUser user;
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    struct Case {
        const char *what;
        bool folder;   // else the file
        const char16_t *reason;
    };
    for (const Case c : {Case{"file", false, u"sSouborJenProCteni"}, Case{"folder", true, u"sSlozkaJenProCteni"}}) {
        SCOPED_TRACE(c.what);
        CatalogueFixture cat;
        cat.open();   // once as the program that made it, which brings it to the current version
        cat.close();
        const QString folder = QFileInfo(cat.path).absolutePath();
        ASSERT_TRUE(c.folder ? QFile::setPermissions(folder, kReadOnlyFolder) : QFile::setPermissions(cat.path, kReadOnly));
        {
            const OwnerRightsOnly rights;
            if (!rights.ok())
                GTEST_SKIP() << "this root cannot give up its right to write any file";
            TaskDialogRecorder dialogs;   // the warning of the opening, then the save's
            cat.open();
            cat.openEveryList();
            Editor e(Druh::Film);
            e.ZnovuOtevrit(1);
            e.rezim() = "edit";
            e.Nacti();
            e.f.setText("EditNazevFilmu", QStringLiteral("Nový název"));
            EXPECT_EQ(e.Uloz(nullptr), Editor::Vysledek::Chyba);
            ASSERT_FALSE(dialogs.seen.isEmpty());
            EXPECT_EQ(dialogs.seen.last().text.toStdString(), Texty::str(c.reason).arg(cat.path).toStdString());
            cat.close();
        }
        QFile::setPermissions(folder, kWritableFolder);
    }
}

// A cover file the user may not read is said to be one, not one that is not there.
TEST(CoverRefused, AnUnreadableCoverFileSaysSo)
{
    FreshUser user;
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("obal.png"));
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const OwnerRightsOnly rights;
    if (!rights.ok())
        GTEST_SKIP() << "this root cannot give up its right to read any file";
    try {
        CoverSlots::nacistSoubor(path);
        ADD_FAILURE() << "an unreadable file was read";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()).toStdString(), Texty::str(u"sSouborNelzeCist").arg(path).toStdString());
    }
}
