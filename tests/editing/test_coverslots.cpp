// The cover slots' commands driven on the film and book editing windows.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

#include "EditingFixture.h"
#include "Shots.h"
#include "common/TestFiles.h"
#include "editing/CoverSlots.h"
#include "editing/PictureHelpers.h"
#include "editing/uEditace.h"
#include "editing/uEditaceKnihy.h"
#include "editing/uNajdiObrazek.h"
#include "mainwindow/SpusteniDialogu.h"
#include "output/uNahled.h"
#include <QTest>
#include "mainwindow/ProgramValues.h"
#include "settings/CoverStorage.h"
#include "settings/Nastaveni.h"

namespace {

// The one yellow pixel in the corner keeps the picture from being a single flat colour.
QImage sample(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgb(255, 255, 0));
    return image;
}

// The first slot's widgets carry no number. Slot 1 gives "LabelVelikostObrazku", slot 2 gives
// "LabelVelikostObrazku2".
QString suffix(int slot)
{
    return slot == 1 ? QString() : QString::number(slot);
}

class CoverSlotsTest : public EditingTest {
protected:
    QTemporaryDir dir;
    QString png, gif, jpgNamedPng, text;

    void SetUp() override
    {
        EditingTest::SetUp();
        Program::SouborNastaveni = user.settingsFile();
        // The dialog functions are shared by the whole process, so each test starts from the
        // default ones and replaces only what it needs.
        CoverSlots::vychoziDialogy();
        png = dir.filePath(QStringLiteral("a.png"));
        gif = dir.filePath(QStringLiteral("b.gif"));
        jpgNamedPng = dir.filePath(QStringLiteral("c.jpg"));
        text = dir.filePath(QStringLiteral("d.jpg"));
        TestFiles::put(png, UlozitObrazek(sample(20, 30, Qt::red), DruhObrazku::Png).data);
        TestFiles::put(gif, UlozitObrazek(sample(8, 6, Qt::blue), DruhObrazku::Gif).data);
        // The PNG's own bytes under a .jpg name: a kind guessed from the extension would come out
        // wrong. It is copied from the file written above, so that one must come first.
        TestFiles::put(jpgNamedPng, TestFiles::get(png));
        TestFiles::put(text, "not a picture");
    }
    void TearDown() override
    {
        // Replaced dialog functions outlive the test body, and some capture its local variables by
        // reference. Putting the defaults back here keeps a later test from calling into variables
        // that are gone.
        CoverSlots::vychoziDialogy();
        Program::SouborNastaveni.clear();
        EditingTest::TearDown();
    }
    static void openReturns(const QString &path)
    {
        // The path is captured by value, because the function is called after this one has
        // returned. An empty path plays a cancelled dialog.
        CoverSlots::dialogy().otevritSoubor = [path](QWidget *, const QString &) { return path; };
    }
    // A window opened on film (book) 1 as the edit command opens it, without the modal loop.
    template <class W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        w->Rezim() = "edit";
        w->Preloz();
        w->NaplnKontakty();
        w->Nacti();
        w->show();
        w->FormActivate();
        return w;
    }
    static QString sizeLine(TFormEditaceZaznamu &w, int slot)
    {
        return w.template najit<QLabel>(QStringLiteral("LabelVelikostObrazku") + suffix(slot))->text();
    }
    static void showPage(TFormEditaceZaznamu &w, int slot)
    {
        // A dropped file goes to the cover page that is showing, so both tab controls have to be
        // set before a drop is tested.
        w.TabControl1->setCurrentIndex(0);
        w.TabControl2->setCurrentWidget(w.Obaly->stranka(slot).TabSheetObal);
    }
    static void drop(QWidget &window, const QStringList &paths)
    {
        // The events keep only a pointer to the MIME data, so it has to live until both have been
        // sent.
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // A real drop is preceded by an enter event, so both are sent, in that order. sendEvent
        // returns after the window has handled the event, so a test can check the slot as soon as
        // drop() returns.
        QApplication::sendEvent(&window, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    }
};

}

TEST_F(CoverSlotsTest, OpenFileKeepsTheFileBytesAndUpdatesSlotSizeLineAndPreview)
{
    auto w = open<TFormEditace>();
    EXPECT_TRUE(w->ovladac(QStringLiteral("ButtonOtevrit"))->isEnabled());
    // Whatever was recorded while the window opened is dropped, so that the later checks count
    // only messages from the slot commands.
    asked.clear();
    // The file's bytes and kind (read from its content), whatever the extension says.
    for (const auto &[slot, path, kind] : {std::tuple{1, png, DruhObrazku::Png}, std::tuple{3, gif, DruhObrazku::Gif},
                                           std::tuple{2, jpgNamedPng, DruhObrazku::Png}}) {
        openReturns(path);
        w->Obaly->ButtonOtevritClick(slot);
        ASSERT_TRUE(w->Obaly->obrazek(slot));
        // Comparing with the file's bytes, not with decoded pixels, shows that the cover is not
        // encoded anew on loading.
        EXPECT_EQ(w->Obaly->obrazek(slot)->data, TestFiles::get(path));
        EXPECT_EQ(w->Obaly->obrazek(slot)->druh, kind);
        EXPECT_EQ(sizeLine(*w, slot), InfoObrazku(w->Obaly->obrazek(slot)));
    }
    ASSERT_FALSE(w->ImageNahled->pixmap().isNull());
    // A change the unsaved-changes check sees.
    w->ZkontrolujZmeny();
    EXPECT_EQ(w->Editor.StavZmen, 1);
    showPage(*w, 1);
    w->resize(760, 720);
    saveShot(w.get(), "cover_page");
    EXPECT_TRUE(asked.isEmpty());

    // No picture and a cancelled dialog leave the slot as it was; the first shows the error.
    for (const QString &path : {text, QString()}) {
        openReturns(path);
        w->Obaly->ButtonOtevritClick(1);
        // Slot 1 still holds a.png from the first loop, so any change made by the refused or the
        // cancelled file would show here.
        EXPECT_EQ(w->Obaly->obrazek(1)->data, TestFiles::get(png));
    }
    // Two rounds but one message: the text file reports an error, while the empty path of a
    // cancelled dialog says nothing.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].icon, TaskIcon::Error);
    EXPECT_TRUE(asked[0].text.startsWith(Texty::str(u"sNepodporovanySoubor")));
}

TEST_F(CoverSlotsTest, LongPathsLoadWhole)
{
    QString folder = dir.path();
    // Each round adds 37 characters, so the folder ends at 300 or more and the file's path at 310
    // or more, well past the 260 asserted below.
    while (folder.size() < 300)
        folder += QStringLiteral("/a_rather_long_folder_name_for_covers");
    const QString path = folder + QStringLiteral("/cover.png");
    TestFiles::put(path, TestFiles::get(png));
    ASSERT_GT(path.size(), 260);
    auto w = open<TFormEditace>();
    openReturns(path);
    w->Obaly->ButtonOtevritClick(1);
    ASSERT_TRUE(w->Obaly->obrazek(1));
    EXPECT_EQ(w->Obaly->obrazek(1)->data, TestFiles::get(png));
}

TEST_F(CoverSlotsTest, ClipboardPictureBecomesABitmapAndTextDoesNothing)
{
    auto w = open<TFormEditace>();
    asked.clear();
    // Compared as a whole afterwards, so it does not matter whether film 1 has a second cover or
    // not.
    const auto before = w->Obaly->obrazek(2);
    QApplication::clipboard()->setText(QStringLiteral("just text"));
    w->Obaly->ButtonVlozZeSchrankyClick(2);
    EXPECT_EQ(w->Obaly->obrazek(2), before);

    QApplication::clipboard()->setImage(sample(7, 5, Qt::green));
    w->Obaly->ButtonVlozZeSchrankyClick(1);
    ASSERT_TRUE(w->Obaly->obrazek(1));
    EXPECT_EQ(w->Obaly->obrazek(1)->druh, DruhObrazku::Bitmapa);
    // A clipboard image has no file bytes to compare with, so the stored bitmap is decoded and its
    // size checked against the 7 x 5 sample.
    EXPECT_EQ(NacistObrazek(*w->Obaly->obrazek(1)).size(), QSize(7, 5));
    EXPECT_FALSE(w->ImageNahled->pixmap().isNull());
    EXPECT_TRUE(sizeLine(*w, 1).startsWith(Texty::str(u"sTypBMP") + QStringLiteral(" 7 x 5")));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(CoverSlotsTest, DropLoadsOneFileIntoTheCoverPageShowing)
{
    auto w = open<TFormEditace>();
    asked.clear();
    // Both slots are emptied first: a picture in slot 2 can then come only from the drop, and an
    // empty slot 1 shows that the file went to the visible page and not to the first one.
    w->Obaly->ButtonSmazatClick(1);
    w->Obaly->ButtonSmazatClick(2);
    showPage(*w, 2);
    drop(*w, {png});
    ASSERT_TRUE(w->Obaly->obrazek(2));
    EXPECT_EQ(w->Obaly->obrazek(2)->data, TestFiles::get(png));
    EXPECT_EQ(sizeLine(*w, 2), InfoObrazku(w->Obaly->obrazek(2)));
    EXPECT_FALSE(w->Obaly->obrazek(1));
    EXPECT_TRUE(asked.isEmpty());

    // Two files: a warning, nothing loaded.
    drop(*w, {gif, png});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, Texty::str(u"sMuzetePretahnoutPouzeJedenSouborSObrazkem"));
    EXPECT_EQ(asked[0].icon, TaskIcon::Warning);
    // The GIF was first in the dropped pair, so a window that simply took the first file would now
    // hold a Gif here.
    EXPECT_EQ(w->Obaly->obrazek(2)->druh, DruhObrazku::Png);

    // A file that is no picture: its own warning, the slot keeps its picture.
    drop(*w, {text});
    // The list is not cleared between drops, so the count goes on from the warning about two
    // files.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].text, Texty::str(u"sNepodporovanySoubor"));
    EXPECT_EQ(w->Obaly->obrazek(2)->druh, DruhObrazku::Png);

    // With the main data page showing nothing changes.
    w->TabControl2->setCurrentIndex(0);
    // The GIF differs from what both slots hold (nothing and a PNG), so a load into either of them
    // would be noticed.
    drop(*w, {gif});
    EXPECT_FALSE(w->Obaly->obrazek(1));
    EXPECT_EQ(w->Obaly->obrazek(2)->druh, DruhObrazku::Png);
}

TEST_F(CoverSlotsTest, DeleteEmptiesSlotAndPreview)
{
    auto w = open<TFormEditace>();
    openReturns(png);
    w->Obaly->ButtonOtevritClick(1);
    ASSERT_TRUE(w->Obaly->obrazek(1));
    w->Obaly->ButtonSmazatClick(1);
    EXPECT_FALSE(w->Obaly->obrazek(1));
    EXPECT_TRUE(w->ImageNahled->pixmap().isNull());
    // An emptied slot shows the label's own caption from the language texts again, not a line
    // about a picture.
    EXPECT_EQ(sizeLine(*w, 1), Texty::text(u"FORMEDITACE", u"LabelVelikostObrazku"));
}

TEST_F(CoverSlotsTest, StorageCombosFollowEachOtherAndTheSetting)
{
    // Set before the window is opened, because the combos take their first value from the setting.
    Nastaveni.UkladatObrazky = 0;
    auto films = open<TFormEditace>();
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(films->Obaly->stranka(n).ComboBoxUkladatObrazky->currentIndex(), 0);
    // A change on one page has to reach both the setting and the combos of the other two pages,
    // which the loop below reads back.
    films->Obaly->stranka(2).ComboBoxUkladatObrazky->setCurrentIndex(1);
    EXPECT_EQ(Nastaveni.UkladatObrazky, 1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(films->Obaly->stranka(n).ComboBoxUkladatObrazky->currentIndex(), 1);
    // The other editing window shows the new value when it opens, and its texts change nothing.
    auto books = open<TFormEditaceKnihy>();
    EXPECT_EQ(books->Obaly->stranka(3).ComboBoxUkladatObrazky->currentIndex(), 1);
    EXPECT_EQ(Nastaveni.UkladatObrazky, 1);
}

TEST_F(CoverSlotsTest, ViewerPictureIsTakenBackHoweverTheViewerCloses)
{
    auto w = open<TFormEditace>();
    openReturns(png);
    w->Obaly->ButtonOtevritClick(1);
    // A copy of the pixmap, so the upright preview can still be compared after the label has been
    // given the turned one.
    const QPixmap before = w->ImageNahled->pixmap();
    // The real viewer: turned right, then closed by Escape.
    SpusteniDialogu::TestHook = [](QDialog &d) {
        // The cast relies on the viewer being the only dialog opened while the hook is set, which
        // is why the hook is removed right after the double click.
        auto &f = static_cast<TFormNahled &>(d);
        f.show();
        f.aOtocitPExecute();
        QTest::keyClick(&f, Qt::Key_Escape);
        // Escape rejects a dialog, yet the turned picture is expected back in the slot: the result
        // code must not decide whether the picture is taken.
        return f.result();
    };
    w->Obaly->ImageObalDblClick(1);
    SpusteniDialogu::TestHook = nullptr;
    ASSERT_TRUE(w->Obaly->obrazek(1));
    EXPECT_EQ(w->Obaly->obrazek(1)->druh, DruhObrazku::Bitmapa);
    // The 20 x 30 sample turned by a quarter becomes 30 x 20. It is a bitmap now, since the turned
    // picture no longer has the bytes of the file.
    EXPECT_EQ(NacistObrazek(*w->Obaly->obrazek(1)).size(), QSize(30, 20));
    EXPECT_EQ(sizeLine(*w, 1), InfoObrazku(w->Obaly->obrazek(1)));
    EXPECT_GT(w->ImageNahled->pixmap().width(), w->ImageNahled->pixmap().height()) << "the preview follows";
    EXPECT_LT(before.width(), before.height());

    // A viewer that gives back no picture leaves the cover as it was; an empty slot opens none.
    int shown = 0;
    // Stands in for the viewer and counts its openings. The empty optional means that there is no
    // picture to take back.
    CoverSlots::dialogy().prohlizec = [&](QWidget *, const ObrazekObalu &) {
        ++shown;
        return std::optional<ObrazekObalu>();
    };
    const auto kept = w->Obaly->obrazek(1);
    w->Obaly->ImageObalDblClick(1);
    EXPECT_EQ(w->Obaly->obrazek(1), kept);
    w->Obaly->ButtonSmazatClick(2);
    w->Obaly->ImageObalDblClick(2);
    // Only the double click on the filled slot 1 counted; the one on the emptied slot 2 never
    // reached the viewer.
    EXPECT_EQ(shown, 1);
}

TEST_F(CoverSlotsTest, SearchResultIsLoadedAndItsFolderRemoved)
{
    Nastaveni.VychoziNajdiObalKnihy = QStringLiteral("books.ini");
    Nastaveni.VychoziPrefixKnihy = QStringLiteral("book cover");
    auto w = open<TFormEditaceKnihy>();
    const QString folder = TFormNajdiObrazek::SlozkaStahovani();
    const QString taken = folder + QStringLiteral("1.gif");
    // Hides the fixture's list of the same name within this test; it collects the arguments of the
    // search instead of messages.
    QStringList asked;
    CoverSlots::dialogy().najitObrazek = [&](QWidget *, const QString &words, const QString &def, const QString &prefix) {
        asked << words << def << prefix;
        // The file is put into the download folder during the call, as a finished search would
        // leave it, so the command has a real file to load and a real folder to remove.
        TestFiles::put(taken, TestFiles::get(gif));
        return taken;
    };
    w->Obaly->ButtonNajdiObalClick(3);
    // The search gets the book's title as its words, then the book settings for the source and the
    // prefix.
    EXPECT_EQ(asked, (QStringList{w->EditNazev->text(), QStringLiteral("books.ini"), QStringLiteral("book cover")}));
    ASSERT_TRUE(w->Obaly->obrazek(3));
    EXPECT_EQ(w->Obaly->obrazek(3)->data, TestFiles::get(gif));
    EXPECT_EQ(sizeLine(*w, 3), InfoObrazku(w->Obaly->obrazek(3)));
    // The slot still has its picture although the folder is gone, so the bytes must be read before
    // the removal.
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(CoverSlotsTest, GifAndPngCoversRoundTripInBothStorageForms)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Chosen before the window opens. Mode 0 stores the covers as files named in the film's
        // row; mode 1 leaves those names empty.
        Nastaveni.UkladatObrazky = mode;
        {
            auto w = open<TFormEditace>();
            openReturns(gif);
            w->Obaly->ButtonOtevritClick(1);
            openReturns(png);
            w->Obaly->ButtonOtevritClick(2);
            // The window goes out of scope after the save, so the row and the second window below
            // see only what was stored.
            w->ButtonUlozitClick();
        }
        const auto r = row(QStringLiteral("Seznam"), 1);
        if (mode == 0) {
            EXPECT_EQ(r["Obal_umisteni"], CoverStorage::NazevSouboruObalu(Databaze::AdresarObrazku, Databaze::CestaDatabaze,
                                                                          false, 1, 1, DruhObrazku::Gif));
            EXPECT_EQ(r["Obal2_umisteni"], CoverStorage::NazevSouboruObalu(Databaze::AdresarObrazku, Databaze::CestaDatabaze,
                                                                           false, 2, 1, DruhObrazku::Png));
            EXPECT_EQ(TestFiles::get(r["Obal_umisteni"]), TestFiles::get(gif));
            EXPECT_EQ(TestFiles::get(r["Obal2_umisteni"]), TestFiles::get(png));
        } else {
            // The first round left file names in this same row, so the save in mode 1 must also
            // clear them.
            EXPECT_EQ(r["Obal_umisteni"], QString());
            EXPECT_EQ(r["Obal2_umisteni"], QString());
        }
        // A new window has to load the covers from the storage. Equal bytes and the Gif kind show
        // that neither form converts the picture.
        auto again = open<TFormEditace>();
        ASSERT_TRUE(again->Obaly->obrazek(1));
        ASSERT_TRUE(again->Obaly->obrazek(2));
        EXPECT_EQ(again->Obaly->obrazek(1)->data, TestFiles::get(gif));
        EXPECT_EQ(again->Obaly->obrazek(2)->data, TestFiles::get(png));
        EXPECT_EQ(again->Obaly->obrazek(1)->druh, DruhObrazku::Gif);
    }
}
