// The cover viewer driven through its commands: kind buttons, undo, a failed conversion,
// save as, closing and what its opener gets back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "common/CutTexts.h"
#include "common/FreshUser.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestFiles.h"
#include "editing/Shots.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/SpusteniDialogu.h"
#include "output/UpravyObrazku.h"
#include "output/uNahled.h"
#include "texts/Texty.h"

namespace {

QImage sample(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(30, 90, 160));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    return image;
}

struct Viewer : ::testing::Test {
    FreshUser user;
    QTemporaryDir dir;
    std::unique_ptr<TFormNahled> form;

    void SetUp() override
    {
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
        Program::SouborNastaveni = user.settingsFile();
        QDir().mkpath(QFileInfo(user.settingsFile()).absolutePath());
    }
    void TearDown() override
    {
        TFormNahled::TestUlozeni = nullptr;
        SpusteniDialogu::TestHook = nullptr;
    }
    TFormNahled &open(const std::optional<ObrazekObalu> &picture)
    {
        form = std::make_unique<TFormNahled>(nullptr);
        form->Preloz();
        form->NastavitObrazek(picture);
        form->show();
        return *form;
    }
    std::array<bool, 4> kindButtons() const
    {
        return {form->aBMP->isEnabled(), form->aJPG->isEnabled(), form->aPNG->isEnabled(), form->aGIF->isEnabled()};
    }
};

using Buttons = std::array<bool, 4>;

}  // namespace

TEST_F(Viewer, KindButtonsOfferEveryKindButTheCurrentOne)
{
    const struct {
        DruhObrazku kind;
        Buttons buttons;
    } cases[] = {{DruhObrazku::Bitmapa, {false, true, true, true}},
                 {DruhObrazku::Jpeg, {true, false, true, true}},
                 {DruhObrazku::Png, {true, true, false, true}},
                 {DruhObrazku::Gif, {true, true, true, false}}};
    for (const auto &c : cases) {
        open(UlozitObrazek(sample(12, 8), c.kind));
        EXPECT_EQ(kindButtons(), c.buttons) << int(c.kind);
    }
    // A JPEG cover that is turned becomes a bitmap.
    open(UlozitObrazek(sample(12, 8), DruhObrazku::Jpeg));
    form->aOtocitPExecute();
    EXPECT_EQ(form->Obrazek()->druh, DruhObrazku::Bitmapa);
    EXPECT_EQ(kindButtons(), (Buttons{false, true, true, true}));
    // An empty viewer has nothing to edit, convert or print.
    open(std::nullopt);
    EXPECT_EQ(kindButtons(), (Buttons{false, false, false, false}));
    EXPECT_FALSE(form->aOtocitP->isEnabled());
    EXPECT_FALSE(form->aUlozitJako->isEnabled());
    EXPECT_FALSE(form->aTisk->isEnabled());
}

// With the Czech texts every command of the toolbar is in sight when the viewer opens, the
// kind buttons and undo included: none waits behind the overflow arrow.
TEST_F(Viewer, EveryCommandIsInSightWithCzechTexts)
{
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    open(UlozitObrazek(sample(120, 80), DruhObrazku::Png));
    CutTexts::rozvrhnout(form.get());
    QToolBar *lista = form->tbFormNahled;
    const auto *sipka = lista->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(sipka);
    EXPECT_FALSE(sipka->isVisible());
    for (QAction *a : lista->actions()) {
        if (a->isSeparator())
            continue;
        const QWidget *w = lista->widgetForAction(a);
        ASSERT_TRUE(w) << a->objectName().toStdString();
        EXPECT_TRUE(w->isVisible()) << a->objectName().toStdString();
        EXPECT_TRUE(lista->rect().contains(w->geometry())) << a->objectName().toStdString();
    }
    EXPECT_EQ(CutTexts::useknute(form.get()), QStringList());
    EXPECT_TRUE(CutTexts::ulozitObrazek(form.get(), QStringLiteral("cover-viewer")));
}

TEST_F(Viewer, UndoBringsBackThePictureItOpenedWithKindIncluded)
{
    const ObrazekObalu png = UlozitObrazek(sample(30, 20), DruhObrazku::Png);
    open(png);
    form->aOtocitPExecute();
    form->aJPGExecute();
    EXPECT_EQ(form->Obrazek()->druh, DruhObrazku::Jpeg);
    form->aZrcadleniHExecute();
    form->aGIFExecute();
    EXPECT_EQ(form->Obrazek()->druh, DruhObrazku::Gif);
    EXPECT_EQ(form->ImageNahled->obrazek().size(), QSize(20, 30));
    // Activations while open (after a dialog of its own) keep the copy taken at opening.
    form->FormActivate();
    form->aZpetExecute();
    EXPECT_EQ(*form->Obrazek(), png);
    EXPECT_EQ(form->ImageNahled->obrazek().size(), QSize(30, 20));
    EXPECT_EQ(kindButtons(), (Buttons{true, true, false, true}));
}

TEST_F(Viewer, AFailedConversionKeepsThePictureAndSaysSo)
{
    // Wider than JPEG can hold: the JPEG encoder refuses it.
    const ObrazekObalu wide = UlozitObrazek(sample(70000, 1), DruhObrazku::Png);
    open(wide);
    TaskDialogRecorder dialogs;
    form->aJPGExecute();
    EXPECT_EQ(*form->Obrazek(), wide);
    EXPECT_FALSE(form->ImageNahled->obrazek().isNull());
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_EQ(dialogs.seen[0].icon, TaskIcon::Error);
    EXPECT_TRUE(dialogs.has(u"sObrazekNelzePrevest"));
    EXPECT_EQ(kindButtons(), (Buttons{true, true, false, true}));
}

TEST_F(Viewer, SaveAsOffersOnlyTheOwnKindWritesItsBytesAndClosesWithOk)
{
    const ObrazekObalu png = UlozitObrazek(sample(10, 10), DruhObrazku::Png);
    open(png);
    QStringList filters;
    QString suffix, answer;
    TFormNahled::TestUlozeni = [&](QFileDialog &d) {
        filters = d.nameFilters();
        suffix = d.defaultSuffix();
        return answer;
    };
    form->aUlozitJakoExecute();   // cancelled
    EXPECT_EQ(filters, QStringList{QStringLiteral("PNG (*.png)")});
    EXPECT_EQ(suffix, QStringLiteral("png"));
    EXPECT_TRUE(form->isVisible());

    // A file that cannot be written: said, the viewer stays.
    TaskDialogRecorder dialogs;
    answer = dir.filePath(QStringLiteral("missing/cover.png"));
    form->aUlozitJakoExecute();
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_EQ(dialogs.seen[0].icon, TaskIcon::Error);
    EXPECT_TRUE(dialogs.seen[0].text.contains(answer));
    EXPECT_TRUE(form->isVisible());

    // The file holds the kind its name says, in any letter case; the own kind gets the
    // picture's own bytes, and so does a name of a kind not written here, with the picture's
    // own extension added.
    const struct {
        const char *name;
        std::optional<DruhObrazku> kind;   // nothing: the very bytes of the picture
        const char *written;               // the file's name, when not the name typed
    } cases[] = {{"own.png", std::nullopt, nullptr},
                 {"cover.jpg", DruhObrazku::Jpeg, nullptr},
                 {"COVER.BMP", DruhObrazku::Bitmapa, nullptr},
                 {"cover.gif", DruhObrazku::Gif, nullptr},
                 {"cover.webp", std::nullopt, "cover.webp.png"},
                 {"cover.dat", std::nullopt, "cover.dat.png"}};
    for (const auto &c : cases) {
        open(png);
        answer = dir.filePath(QString::fromLatin1(c.name));
        form->aUlozitJakoExecute();
        if (c.written) {
            EXPECT_FALSE(QFileInfo::exists(answer)) << c.name;
            answer = dir.filePath(QString::fromLatin1(c.written));
        }
        const QByteArray written = TestFiles::get(answer);
        if (c.kind) {
            EXPECT_EQ(DruhObrazkuPodleDat(written), c.kind) << c.name;
            EXPECT_EQ(QImage::fromData(written).size(), QSize(10, 10)) << c.name;
        } else {
            EXPECT_EQ(written, png.data) << c.name;
        }
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Accepted);
    }
    // A turned picture is a bitmap; saved under a PNG name it is a PNG.
    open(png);
    form->aOtocitPExecute();
    answer = dir.filePath(QStringLiteral("turned.png"));
    form->aUlozitJakoExecute();
    EXPECT_EQ(DruhObrazkuPodleDat(TestFiles::get(answer)), DruhObrazku::Png);

    // An existing file of the added name is replaced only after the user agrees.
    TestFiles::put(dir.filePath(QStringLiteral("kept.webp.png")), "kept");
    dialogs.answer = 101;
    open(png);
    answer = dir.filePath(QStringLiteral("kept.webp"));
    form->aUlozitJakoExecute();
    EXPECT_EQ(TestFiles::get(dir.filePath(QStringLiteral("kept.webp.png"))), QByteArray("kept"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(dialogs.seen.last().text.endsWith(dir.filePath(QStringLiteral("kept.webp.png"))));
}

TEST_F(Viewer, OpenerGetsTheEditedPictureHoweverTheViewerCloses)
{
    const ObrazekObalu jpeg = UlozitObrazek(sample(40, 30), DruhObrazku::Jpeg);
    const struct {
        const char *how;
        std::function<void(TFormNahled &)> close;
    } ways[] = {
        {"click on the picture", [](TFormNahled &f) { QTest::mouseClick(f.ImageNahled, Qt::LeftButton); }},
        {"Escape", [](TFormNahled &f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"close button", [](TFormNahled &f) { f.close(); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        bool referenced = false;
        SpusteniDialogu::TestHook = [&](QDialog &d) {
            auto &f = static_cast<TFormNahled &>(d);
            referenced = FormNahled == &f;
            f.show();
            f.aOtocitLExecute();
            w.close(f);
            EXPECT_FALSE(f.isVisible());
            return f.result();
        };
        const std::optional<ObrazekObalu> back = OtevritNahled(nullptr, jpeg);
        EXPECT_TRUE(referenced);
        EXPECT_EQ(FormNahled, nullptr);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->druh, DruhObrazku::Bitmapa);
        EXPECT_EQ(NacistObrazek(*back).size(), QSize(30, 40));
    }
}

TEST_F(Viewer, PictureIsFittedNeverEnlargedAndTheToolbarStateIsKept)
{
    {
        QImage cover(420, 300, QImage::Format_RGB32);
        for (int y = 0; y < cover.height(); ++y)
            for (int x = 0; x < cover.width(); ++x)
                cover.setPixel(x, y, qRgb(40 + x / 3, 60 + y / 3, 160 - x / 4));
        open(UlozitObrazek(cover, DruhObrazku::Jpeg));
        form->resize(608, 530);
        form->aOtocitPExecute();
        QCoreApplication::processEvents();
        saveShot(form.get(), "cover_viewer");
    }
    open(UlozitObrazek(sample(50, 40), DruhObrazku::Png));
    form->resize(608, 530);
    QCoreApplication::processEvents();
    const QSize area = form->ImageNahled->size();
    EXPECT_EQ(form->ImageNahled->oblast().size(), QSize(50, 40));
    const QPoint offCentre = form->ImageNahled->oblast().center() - form->ImageNahled->rect().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centred";
    form->NastavitObrazek(UlozitObrazek(sample(area.width() * 4, area.height()), DruhObrazku::Bitmapa));
    EXPECT_EQ(form->ImageNahled->oblast().width(), area.width());
    EXPECT_EQ(form->ImageNahled->oblast().height(), area.height() / 4);

    // The pop-up of the toolbar and picture hides the toolbar; the next viewer opens so.
    const QList<QAction *> items = form->PopupMenuDockVrchni->actions();
    ASSERT_TRUE(items.contains(form->tbFormNahled->toggleViewAction()));
    EXPECT_TRUE(items.contains(form->aCustomize));
    form->tbFormNahled->toggleViewAction()->trigger();
    form->close();
    open(std::nullopt);
    EXPECT_TRUE(form->tbFormNahled->isHidden());
}
