// The exported web site of the films list in the program's web view: the list page loads
// with its theme, covers and rating pictures shown, and its detail link opens the record's page.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "common/CatalogueFixture.h"
#include "common/TestEnv.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "output/HtmlExport.h"
#include "platform/EventWait.h"
#include "platform/WebEngineGl.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

// The engine answers asynchronously; generous for a loaded machine.
bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    return WaitUntil(done, ms);
}

QVariant script(QWebEngineView &v, const QString &js)
{
    QVariant result;
    bool done = false;
    v.page()->runJavaScript(js, [&](const QVariant &r) {
        result = r;
        done = true;
    });
    waitFor([&] { return done; });
    return result;
}

} // namespace

TEST(ExportedSite, ListPageShowsItsCoversInTheWebView)
{
    Texty::NacistJazyk(TestEnv::binDir() + "/Languages/english.ini");
    CatalogueFixture fx;
    fx.open();
    Nastaveni.Vzhled = "gray";
    Nastaveni.UniverzalniObal = TestEnv::binDir() + "/Img/nopic.png";
    OtevritSeznam(SeznamDM::Filmy);
    QTemporaryDir out;
    HtmlExport::Volby v;
    v.slozka = out.path();
    v.katalog = Databaze::CestaDatabaze;
    const QString first = HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, DM->ADOQueryDatabaze,
                                                 Editace::RezimEditaceFilmu, v, Nastaveni, TestEnv::binDir() + '/');

    WebEngineGl::ensureShareContext();   // as the program makes its views
    QWebEngineView view;
    view.resize(900, 1100);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view.load(QUrl::fromLocalFile(first));
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    // Every picture of the page is there: the stored cover, the universal cover and ratings.
    ASSERT_TRUE(waitFor([&] {
        return script(view, "Array.from(document.images).every(i => i.complete)").toBool();
    }));
    EXPECT_EQ(script(view, "Array.from(document.images).filter(i => i.naturalWidth == 0).length").toInt(), 0);
    EXPECT_GE(script(view, "Array.from(document.images).filter(i => i.src.includes('img/Filmy_')).length").toInt(), 1);
    EXPECT_GE(script(view, "document.styleSheets.length").toInt(), 1);
    EXPECT_EQ(script(view, "document.querySelectorAll('a[href=\"item_0.html\"]').length").toInt(), 1);

    if (const QByteArray dir = qgetenv("TABULON_SCREENSHOTS"); !dir.isEmpty()) {
        waitFor([] { return false; }, 1000);
        view.grab().save(QString::fromLocal8Bit(dir) + "/export_index.png");
    }

    loaded = false;
    script(view, "document.querySelector('a[href=\"item_0.html\"]').click()");
    ASSERT_TRUE(waitFor([&] { return loaded && view.url().fileName() == "item_0.html"; }));
    EXPECT_EQ(script(view, "Array.from(document.images).filter(i => i.naturalWidth == 0).length").toInt(), 0);
    if (const QByteArray dir = qgetenv("TABULON_SCREENSHOTS"); !dir.isEmpty()) {
        waitFor([] { return false; }, 1000);
        view.grab().save(QString::fromLocal8Bit(dir) + "/export_item0.png");
    }
}
