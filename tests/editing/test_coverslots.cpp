// The cover covers' commands on a window with a main tab and the three cover pages.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "Shots.h"
#include "common/FreshUser.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestFiles.h"
#include "editing/CoverSlots.h"
#include "editing/PictureHelpers.h"
#include "editing/uNajdiObrazek.h"
#include "settings/Nastaveni.h"
#include "settings/CoverStorage.h"
#include "texts/Texty.h"

namespace {

QImage sample(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgb(255, 255, 0));
    return image;
}

// An editing window's cover part: a main tab, three cover pages and the preview.
struct Window {
    QWidget window;
    QTabWidget *tabs = new QTabWidget(&window);
    QWidget *main = new QWidget;
    PictureBox *preview = new PictureBox(main);
    CoverSlots *covers = nullptr;

    explicit Window(CoverSlots::Zaznam zaznam = CoverSlots::Zaznam::Film)
    {
        (new QVBoxLayout(&window))->addWidget(tabs);
        tabs->addTab(main, QStringLiteral("main"));
        covers = new CoverSlots(&window, zaznam, tabs, preview, [] { return QStringLiteral("Alien"); });
        for (int n = 1; n <= 3; ++n)
            covers->pripojit(n, VytvoritStrankuObalu(tabs, n));
        covers->Preloz();
    }
    QString sizeLine(int slot) const { return covers->stranka(slot).LabelVelikostObrazku->text(); }
    QString plain(int slot) const
    {
        return Texty::text(u"FORMEDITACE", slot == 1 ? QStringLiteral("LabelVelikostObrazku")
                                                     : QStringLiteral("LabelVelikostObrazku%1").arg(slot));
    }
    void drop(const QStringList &paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    }
};

class CoverSlotsTest : public ::testing::Test {
protected:
    FreshUser user;
    QTemporaryDir dir;
    QString png, gif, jpgNamedPng, text;

    void SetUp() override
    {
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
        CoverSlots::vychoziDialogy();
        png = dir.filePath(QStringLiteral("a.png"));
        gif = dir.filePath(QStringLiteral("b.gif"));
        jpgNamedPng = dir.filePath(QStringLiteral("c.jpg"));
        text = dir.filePath(QStringLiteral("d.jpg"));
        TestFiles::put(png, UlozitObrazek(sample(20, 30, Qt::red), DruhObrazku::Png).data);
        TestFiles::put(gif, UlozitObrazek(sample(8, 6, Qt::blue), DruhObrazku::Gif).data);
        TestFiles::put(jpgNamedPng, TestFiles::get(png));
        TestFiles::put(text, "not a picture");
    }
    void TearDown() override { CoverSlots::vychoziDialogy(); }
    static void openReturns(const QString &path)
    {
        CoverSlots::dialogy().otevritSoubor = [path](QWidget *, const QString &) { return path; };
    }
};

}

TEST_F(CoverSlotsTest, OpenFileKeepsTheFileBytesAndUpdatesSlotAndPreview)
{
    Window w;
    TaskDialogRecorder dialogs;
    // The file's bytes and kind (read from its content), whatever the extension says.
    for (const auto &[slot, path, kind] : {std::tuple{1, png, DruhObrazku::Png}, std::tuple{3, gif, DruhObrazku::Gif},
                                           std::tuple{2, jpgNamedPng, DruhObrazku::Png}}) {
        openReturns(path);
        w.covers->ButtonOtevritClick(slot);
        ASSERT_TRUE(w.covers->obrazek(slot));
        EXPECT_EQ(w.covers->obrazek(slot)->data, TestFiles::get(path));
        EXPECT_EQ(w.covers->obrazek(slot)->druh, kind);
        EXPECT_EQ(w.sizeLine(slot), InfoObrazku(w.covers->obrazek(slot)));
    }
    EXPECT_EQ(w.preview->picture().size(), QSize(20, 30));
    EXPECT_EQ(w.covers->stranka(1).ImageObal->picture().size(), QSize(20, 30));
    w.tabs->setCurrentWidget(w.covers->stranka(1).TabSheetObal);
    w.window.resize(520, 480);
    w.window.show();
    saveShot(&w.window, "cover_page");
    EXPECT_TRUE(dialogs.seen.isEmpty());

    // No picture and a cancelled dialog leave the slot as it was; the first shows the error.
    for (const QString &path : {text, QString()}) {
        openReturns(path);
        w.covers->ButtonOtevritClick(1);
        EXPECT_EQ(w.covers->obrazek(1)->data, TestFiles::get(png));
    }
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_EQ(dialogs.seen[0].icon, TaskIcon::Error);
    EXPECT_TRUE(dialogs.seen[0].text.startsWith(Texty::str(u"sNepodporovanySoubor")));
}

TEST_F(CoverSlotsTest, LongPathsLoadWhole)
{
    QString folder = dir.path();
    while (folder.size() < 300)
        folder += QStringLiteral("/a_rather_long_folder_name_for_covers");
    const QString path = folder + QStringLiteral("/cover.png");
    TestFiles::put(path, TestFiles::get(png));
    ASSERT_GT(path.size(), 260);
    Window w;
    openReturns(path);
    w.covers->ButtonOtevritClick(1);
    ASSERT_TRUE(w.covers->obrazek(1));
    EXPECT_EQ(w.covers->obrazek(1)->data, TestFiles::get(png));
}

TEST_F(CoverSlotsTest, ClipboardPictureBecomesABitmapAndTextDoesNothing)
{
    Window w;
    TaskDialogRecorder dialogs;
    QApplication::clipboard()->setText(QStringLiteral("just text"));
    w.covers->ButtonVlozZeSchrankyClick(2);
    EXPECT_FALSE(w.covers->obrazek(2));
    EXPECT_EQ(w.sizeLine(2), w.plain(2));

    QApplication::clipboard()->setImage(sample(7, 5, Qt::green));
    w.covers->ButtonVlozZeSchrankyClick(1);
    ASSERT_TRUE(w.covers->obrazek(1));
    EXPECT_EQ(w.covers->obrazek(1)->druh, DruhObrazku::Bitmapa);
    EXPECT_EQ(NacistObrazek(*w.covers->obrazek(1)).size(), QSize(7, 5));
    EXPECT_EQ(w.preview->picture().size(), QSize(7, 5));
    EXPECT_TRUE(w.sizeLine(1).startsWith(Texty::str(u"sTypBMP") + QStringLiteral(" 7 x 5")));
    EXPECT_TRUE(dialogs.seen.isEmpty());
}

TEST_F(CoverSlotsTest, DropLoadsOneFileIntoTheCoverPageShowing)
{
    Window w;
    TaskDialogRecorder dialogs;
    w.tabs->setCurrentWidget(w.covers->stranka(2).TabSheetObal);
    w.drop({png});
    ASSERT_TRUE(w.covers->obrazek(2));
    EXPECT_EQ(w.covers->obrazek(2)->data, TestFiles::get(png));
    EXPECT_EQ(w.sizeLine(2), InfoObrazku(w.covers->obrazek(2)));
    EXPECT_FALSE(w.covers->obrazek(1));
    EXPECT_TRUE(dialogs.seen.isEmpty());

    // Two files: a warning, nothing loaded.
    w.drop({gif, png});
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_EQ(dialogs.seen[0].text, Texty::str(u"sMuzetePretahnoutPouzeJedenSouborSObrazkem"));
    EXPECT_EQ(dialogs.seen[0].icon, TaskIcon::Warning);
    EXPECT_EQ(w.covers->obrazek(2)->druh, DruhObrazku::Png);

    // A file that is no picture: its own warning, the slot keeps its picture.
    w.drop({text});
    ASSERT_EQ(dialogs.seen.size(), 2);
    EXPECT_EQ(dialogs.seen[1].text, Texty::str(u"sNepodporovanySoubor"));
    EXPECT_EQ(w.covers->obrazek(2)->druh, DruhObrazku::Png);

    // On the main tab nothing changes.
    w.tabs->setCurrentWidget(w.main);
    w.drop({gif});
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(n == 2 ? w.covers->obrazek(n)->druh == DruhObrazku::Png : !w.covers->obrazek(n));
}

TEST_F(CoverSlotsTest, DeleteEmptiesSlotAndPreview)
{
    Window w;
    openReturns(png);
    w.covers->ButtonOtevritClick(1);
    ASSERT_TRUE(w.covers->obrazek(1));
    w.covers->ButtonSmazatClick(1);
    EXPECT_FALSE(w.covers->obrazek(1));
    EXPECT_TRUE(w.preview->picture().isNull());
    EXPECT_TRUE(w.covers->stranka(1).ImageObal->picture().isNull());
    EXPECT_EQ(w.sizeLine(1), w.plain(1));
}

TEST_F(CoverSlotsTest, StorageCombosFollowEachOtherAndTheSetting)
{
    Window films;
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(films.covers->stranka(n).ComboBoxUkladatObrazky->currentIndex(), 0);
    films.covers->stranka(2).ComboBoxUkladatObrazky->setCurrentIndex(1);
    EXPECT_EQ(Nastaveni.UkladatObrazky, 1);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(films.covers->stranka(n).ComboBoxUkladatObrazky->currentIndex(), 1);
    EXPECT_EQ(films.covers->stranka(1).ComboBoxUkladatObrazky->itemText(1),
              Texty::text(u"FORMNASTAVENIPROGRAMU", u"DoDatabaze"));
    // The other editing window shows the new value when it opens.
    Window books(CoverSlots::Zaznam::Kniha);
    EXPECT_EQ(books.covers->stranka(3).ComboBoxUkladatObrazky->currentIndex(), 1);
}

TEST_F(CoverSlotsTest, ViewerPictureIsTakenOnlyWhenAccepted)
{
    Window w;
    openReturns(png);
    w.covers->ButtonOtevritClick(1);
    const ObrazekObalu edited = UlozitObrazek(sample(4, 4, Qt::black), DruhObrazku::Jpeg);
    std::optional<ObrazekObalu> answer;
    int shown = 0;
    CoverSlots::dialogy().prohlizec = [&](QWidget *, const ObrazekObalu &p) {
        ++shown;
        EXPECT_EQ(p.data, TestFiles::get(png));
        return answer;
    };
    w.covers->ImageObalDblClick(1);   // cancelled
    EXPECT_EQ(w.covers->obrazek(1)->data, TestFiles::get(png));
    answer = edited;
    w.covers->ImageObalDblClick(1);
    EXPECT_EQ(*w.covers->obrazek(1), edited);
    EXPECT_EQ(w.preview->picture().size(), QSize(4, 4));
    w.covers->ImageObalDblClick(2);   // an empty slot opens no viewer
    EXPECT_EQ(shown, 2);
}

TEST_F(CoverSlotsTest, SearchResultIsLoadedAndItsFolderRemoved)
{
    Nastaveni.VychoziNajdiObalKnihy = QStringLiteral("books.ini");
    Nastaveni.VychoziPrefixKnihy = QStringLiteral("book cover");
    Window w(CoverSlots::Zaznam::Kniha);
    const QString folder = TFormNajdiObrazek::SlozkaStahovani();
    const QString taken = folder + QStringLiteral("1.gif");
    QStringList asked;
    CoverSlots::dialogy().najitObrazek = [&](QWidget *, const QString &words, const QString &def, const QString &prefix) {
        asked << words << def << prefix;
        TestFiles::put(taken, TestFiles::get(gif));
        return taken;
    };
    w.covers->ButtonNajdiObalClick(3);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Alien"), QStringLiteral("books.ini"), QStringLiteral("book cover")}));
    ASSERT_TRUE(w.covers->obrazek(3));
    EXPECT_EQ(w.covers->obrazek(3)->data, TestFiles::get(gif));
    EXPECT_EQ(w.sizeLine(3), InfoObrazku(w.covers->obrazek(3)));
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(CoverSlotsTest, GifAndPngCoversRoundTripInBothStorageForms)
{
    Window w;
    openReturns(gif);
    w.covers->ButtonOtevritClick(1);
    openReturns(png);
    w.covers->ButtonOtevritClick(2);
    const QString pictures = dir.filePath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    for (int slot : {1, 2}) {
        const ObrazekObalu picture = *w.covers->obrazek(slot);
        // Inside the record.
        EXPECT_EQ(NactiBlobObalu(ZapisBlobObalu(picture)), picture);
        // As a file named by the rule; the folder is given without its separator.
        const QString file = CoverStorage::NazevSouboruObalu(pictures, QStringLiteral("/x/katalog.mdb"), false, slot, 17,
                                                             picture.druh);
        EXPECT_EQ(file, pictures + (slot == 1 ? QStringLiteral("/katalog_17.gif") : QStringLiteral("/katalog_2_17.png")));
        TestFiles::put(file, picture.data);
        EXPECT_EQ(CoverSlots::nacistSoubor(file), picture);
    }
}
