// Scanning into a cover slot through SANE's test backend.
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/FreshUser.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestFiles.h"
#include "editing/CoverSlots.h"
#include "texts/Texty.h"

namespace {

// SANE reads its configuration from this folder only (no ":" appended to add the system one).
// It takes the folder's name once a process, so every test rewrites the files of one folder.
struct SaneConfig {
    explicit SaneConfig(const QByteArray &dllConf)
    {
        static QTemporaryDir dir;
        TestFiles::put(dir.filePath(QStringLiteral("dll.conf")), dllConf);
        // The test backend's own defaults give a one-pixel page: a colour page of 80 x 100 mm.
        TestFiles::put(dir.filePath(QStringLiteral("test.conf")),
                       "number_of_devices 2\nmode Color\ndepth 8\nresolution_min 1.0\nresolution_max 1200.0\n"
                       "resolution_quant 1.0\nresolution 50.0\ntest-picture \"Color pattern\"\n"
                       "geometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\n"
                       "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n");
        qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    }
};

// Slots kept by the test in place of an editing window.
struct Host {
    QWidget window;
    std::array<std::optional<ObrazekObalu>, 3> pictures;
    CoverSlots covers{&window, CoverSlots::Zaznam::Film, [this](int n) { return pictures[size_t(n - 1)]; },
                      [this](int n, const std::optional<ObrazekObalu> &p) { pictures[size_t(n - 1)] = p; }, {}};
};

class Scanning : public ::testing::Test {
protected:
    FreshUser user;
    void SetUp() override
    {
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
        CoverSlots::vychoziDialogy();
    }
    void TearDown() override { CoverSlots::vychoziDialogy(); }
};

}

TEST_F(Scanning, TestBackendDeliversOneImageIntoTheSlot)
{
    SaneConfig config("test\n");
    Host host;
    TaskDialogRecorder dialogs;
    QStringList offered;
    CoverSlots::dialogy().vybratSkener = [&](QWidget *, const QStringList &devices) {
        offered = devices;
        return 0;
    };
    host.covers.ButtonScannujClick(2);
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    ASSERT_TRUE(host.covers.obrazek(2));
    EXPECT_EQ(host.covers.obrazek(2)->druh, DruhObrazku::Bitmapa);
    const QImage scanned = NacistObrazek(*host.covers.obrazek(2));
    EXPECT_EQ(scanned.size(), QSize(157, 196));   // 80 x 100 mm at 50 dpi
    EXPECT_NE(scanned.pixel(2, 2), scanned.pixel(150, 190));
}

TEST_F(Scanning, CancelledChoiceTakesNothing)
{
    SaneConfig config("test\n");
    Host host;
    TaskDialogRecorder dialogs;
    CoverSlots::dialogy().vybratSkener = [](QWidget *, const QStringList &) { return -1; };
    host.covers.ButtonScannujClick(1);
    EXPECT_FALSE(host.covers.obrazek(1));
    EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(Scanning, NoBackendShowsTheScannerNotice)
{
    SaneConfig config("");
    Host host;
    TaskDialogRecorder dialogs;
    bool asked = false;
    CoverSlots::dialogy().vybratSkener = [&](QWidget *, const QStringList &) {
        asked = true;
        return 0;
    };
    host.covers.ButtonScannujClick(1);
    EXPECT_FALSE(asked);
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_EQ(dialogs.seen[0].text, Texty::str(u"sTwain"));
    EXPECT_EQ(dialogs.seen[0].icon, TaskIcon::None);
    EXPECT_FALSE(host.covers.obrazek(1));
}
