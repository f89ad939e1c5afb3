// Every skin shipped keeps the statistics panel, the disabled buttons and the docks readable.
// Measured on the pixels the window paints, so a sheet that colours the text but leaves the
// background to the toolkit (or the other way round) is caught wherever it happens.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <cmath>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "database/uDM.h"
#include "mainwindow/uMainForm.h"
#include "platform/TaskDialog.h"

namespace {

double jas(QColor c)
{
    auto kanal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
}

double kontrast(QColor a, QColor b)
{
    const double x = jas(a), y = jas(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The contrast of what a widget shows: its commonest colour (the background) against the pixel
// that stands out most from it (the core of the text or of the drawing).
double kontrastNaObrazovce(const QImage &obraz)
{
    QHash<QRgb, int> pocty;
    for (int y = 0; y < obraz.height(); ++y)
        for (int x = 0; x < obraz.width(); ++x)
            ++pocty[obraz.pixel(x, y) | 0xff000000u];
    QRgb pozadi = 0;
    int nejvic = -1;
    for (auto i = pocty.cbegin(); i != pocty.cend(); ++i)
        if (i.value() > nejvic)
            nejvic = i.value(), pozadi = i.key();
    double nejlepsi = 1;
    for (auto i = pocty.cbegin(); i != pocty.cend(); ++i)
        nejlepsi = std::max(nejlepsi, kontrast(QColor(i.key()), QColor(pozadi)));
    return nejlepsi;
}

struct Skins : ::testing::Test, FreshUser {
    std::unique_ptr<CatalogueFixture> katalog;
    std::unique_ptr<TmainForm> form;

    void SetUp() override
    {
        TaskDialogTest::setHook([](const TaskDialogRequest &r) { return r.buttons.isEmpty() ? TaskOk : 101; });
        katalog = std::make_unique<CatalogueFixture>();
        writeSetting(QStringLiteral("Databaze"), katalog->path);
        writeSetting(QStringLiteral("KontrolovatAktualizace"), QStringLiteral("0"));
        form = std::make_unique<TmainForm>();
        DM->HlavniOkno = form.get();
        form->FormCreate();
        form->resize(1200, 800);
        form->show();
        QCoreApplication::processEvents();
        QSignalSpy spocitano(form.get(), &TmainForm::statistikaSpoctena);
        form->TimerStatistikaTimer();
        ASSERT_TRUE(spocitano.wait(10000));
    }
    void TearDown() override
    {
        form->NastavitSkin(QStringLiteral("Default"));
        DM->HlavniOkno = nullptr;
        form.reset();
        katalog.reset();
        TaskDialogTest::clearHook();
    }
    // What the window shows of the widget, clipped to the part of it on screen; a frame is left
    // out, so its lines do not stand in for the text they surround.
    double naObrazovce(QWidget *w, QRect vyrez = {}, int ramecek = 0) const
    {
        QRect r = QRect(w->mapTo(form.get(), QPoint()), w->size()).adjusted(ramecek, ramecek, -ramecek, -ramecek);
        if (!vyrez.isNull())
            r &= vyrez;
        return kontrastNaObrazovce(form->grab(r).toImage());
    }
};

TEST_F(Skins, EverySkinKeepsTheStatisticsTheDisabledButtonsAndTheDocksReadable)
{
    for (QDockWidget *d : {form->dpNavigace, form->dpFiltr, form->dpStatistika, form->dpPoznamky, form->dpNahled})
        d->show();
    form->MemoPoznamky->setPlainText(QStringLiteral("Půjčeno sousedovi"));
    QStringList skiny;
    for (const QAction *a : form->SpTBXSkinGroupItem1->actions())
        skiny << a->text();
    ASSERT_GE(skiny.size(), 6) << "the default look and the skins of the program folder";
    const QString slozka = qEnvironmentVariable("TABULON_SCREENSHOTS");

    for (const QString &skin : skiny) {
        SCOPED_TRACE(skin.toStdString());
        form->NastavitSkin(skin);
        QCoreApplication::processEvents();
        if (!slozka.isEmpty()) {
            const QString soubor = slozka + QStringLiteral("/skin-") + QString(skin).replace(QLatin1Char(' '), QLatin1Char('-'));
            EXPECT_TRUE(form->grab().save(soubor + QStringLiteral(".png")));
            EXPECT_TRUE(form->PanelStatistiky->grab().save(soubor + QStringLiteral("-statistics.png")));
        }
        // The toolkit's own look draws what is disabled faint on purpose; the sheets are ours.
        const double zakazane = skin == QLatin1String("Default") ? 1.5 : 3.0;

        // Text a user reads: at least 4.5 : 1; what is disabled may be fainter but stays legible.
        int zmereno = 0;
        for (QLabel *l : std::as_const(form->LabelyStatistiky)) {
            if (!l->isVisible() || l->text().isEmpty())
                continue;
            ++zmereno;
            form->ScrollBoxStatistika->ensureWidgetVisible(l, 0, 0);
            const QWidget *okno = form->ScrollBoxStatistika->viewport();
            EXPECT_GE(naObrazovce(l, QRect(okno->mapTo(form.get(), QPoint()), okno->size())), l->isEnabled() ? 4.5 : zakazane)
                << l->objectName().toStdString();
        }
        EXPECT_GE(zmereno, 20) << "labels and figures of the panel";
        // The filter panel's buttons as they are with a filter to apply and without one.
        for (const bool zapnuto : {true, false}) {
            for (QAction *a : {form->aUlozitFiltr, form->aSmazatFiltr, form->aFiltr, form->aZrusit})
                a->setEnabled(zapnuto);
            for (QToolButton *b : {form->SpeedButtonUlozitFiltr, form->SpeedButtonSmazatFiltr, form->SpeedButtonFiltr,
                                   form->SpeedButtonZrusitFiltr})
                EXPECT_GE(naObrazovce(b, {}, 4), zapnuto ? 4.5 : zakazane) << b->objectName().toStdString() << " " << zapnuto;
        }
        for (QAction *a : {form->aUlozitFiltr, form->aSmazatFiltr, form->aFiltr, form->aZrusit})
            a->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *>{form->ComboBoxFiltrTabulka, form->MemoPoznamky->viewport(),
                                                           form->PanelNahled})
            EXPECT_GE(naObrazovce(w, {}, 4), 4.5) << w->objectName().toStdString();
    }
    // Back to the toolkit's look: the missing backup is red again, not a skin's colour left over.
    form->NastavitSkin(QStringLiteral("Default"));
    QLabel *zaloha = form->Label(QStringLiteral("LabelPosledniZalohaNO"));
    ASSERT_TRUE(zaloha->property("varovani").toBool());
    const QColor c = zaloha->palette().color(QPalette::WindowText);
    EXPECT_GT(c.red(), 150);
    EXPECT_LT(c.green(), 60);
}

} // namespace
