// A film saved with its covers as files, killed at random moments: the next opening finds the
// old film with its old cover or the new one with its new cover, and nothing of the save left over.
#include <QDir>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "common/TestFiles.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/DenikObalu.h"
#include "database/uDM.h"
#include "editing/ZaznamEditace.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

using Zaznam::Druh;
using Zaznam::Editor;

// Save number k: title "t<k>", a cover only that save has, PNG and JPEG in turn (so the
// file's name changes every other save and the old one must go).
ObrazekObalu obal(int k)
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(QColor(k % 256, (k / 256) % 256, (k / 65536) % 256));
    return UlozitObrazek(img, k % 2 ? DruhObrazku::Png : DruhObrazku::Jpeg);
}

bool ulozit(Editor &e, int k)
{
    e.ZnovuOtevrit(1);
    e.rezim() = "edit";
    e.Nacti();
    e.f.setText("EditNazevFilmu", QStringLiteral("t%1").arg(k));
    e.f.obaly[0].obrazek = obal(k);
    e.f.obaly[0].zmenen = true;
    return e.Uloz(nullptr) == Editor::Vysledek::Ulozeno;
}

const HelperProcess::Register ukladani("save-covers-loop", [](const QStringList &a) {
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    RecordingMainWindow okno;
    DM = new TDM;
    DM->HlavniOkno = &okno;
    Nastaveni.UkladatObrazky = 0;
    Databaze::CestaDatabaze = a.value(0);
    NacistDatabazi(Databaze::CestaDatabaze);
    OtevritSeznam(SeznamDM::Filmy);
    Editor e(Druh::Film);
    HelperProcess::say("ready");
    for (int k = a.value(1).toInt();; ++k)
        if (!ulozit(e, k))
            return 1;
});

} // namespace

TEST(CoverFilesAtAKill, ASaveKilledAnywhereLeavesTheOldFilmOrTheNewOneWithItsCover)
{
    FreshUser user;
    CatalogueFixture cat;
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    Nastaveni.UkladatObrazky = 0;
    cat.open();
    OtevritSeznam(SeznamDM::Filmy);
    {
        Editor e(Druh::Film);
        ASSERT_TRUE(ulozit(e, 1));
    }
    cat.close();

    const auto next = [&]() -> QString {
        cat.open();   // the next start
        const QString title = TestFiles::textOf(cat.path, "SELECT Nazev_filmu FROM Seznam WHERE Id_radku = 1");
        const QString path = TestFiles::textOf(cat.path, "SELECT Obal_umisteni FROM Seznam WHERE Id_radku = 1");
        QStringList left = QDir(cat.picturesDir).entryList(QDir::Files | QDir::Hidden);
        left.removeOne(QFileInfo(path).fileName());
        const bool journal = QFile::exists(DenikObalu::Cesta(cat.path));
        cat.close();
        if (!title.startsWith('t') || TestFiles::get(path) != obal(title.mid(1).toInt()).data)
            return "the film " + title + " names " + path + ", which holds another picture or none (" +
                   QString::number(TestFiles::get(path).size()) + " bytes; folder: " + left.join(", ") + ")";
        if (!left.isEmpty() || journal)
            return "left behind: " + left.join(", ");
        return {};
    };
    const auto from = [](int trial) { return QString::number((trial + 1) * 100000); };
    EXPECT_EQ(HelperProcess::killAtRandom(
                  "save-covers-loop", TestEnv::killTrials(), [&](int t) { return QStringList{cat.path, from(t)}; },
                  20, 200, next),
              0);
}
