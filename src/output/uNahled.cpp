/*
 * Shows a cover picture in a dialog where it can be mirrored, rotated, converted, saved and
 * printed. m_obrazek holds the picture as encoded data with its kind, while ImageNahled only
 * paints a decoded copy. Each edit runs through upravit, which replaces m_obrazek by way of
 * NastavitObrazek and then refreshes the format buttons. The first activation copies the opening
 * picture into m_puvodni, which aZpet brings back. OtevritNahled hands its caller the picture held
 * at closing.
 */
#include "output/uNahled.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QFileInfo>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "mainwindow/CommandRegister.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uCustomize.h"
#include "output/UpravyObrazku.h"
#include "output/uTisk.h"
#include "platform/IniFile.h"
#include "platform/KopieSouboru.h"
#include "platform/TaskDialog.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

namespace {

constexpr char16_t kSection[] = u"FORMNAHLED";
// The viewer's toolbar state in the settings file.
const QString kSekceNastroju = QStringLiteral("FormNahled.Customizer");

}  // namespace

void ObrazekNahledu::setObrazek(const QImage &obrazek)
{
    m_obrazek = obrazek;
    // The position is worked out again on each paint, so asking for a repaint is all that a new
    // picture needs.
    update();
}

QRect ObrazekNahledu::oblast() const
{
    if (m_obrazek.isNull())
        return {};
    QSize velikost = m_obrazek.size();
    // Pictures are only shrunk, never enlarged. In a 600 by 500 area a 1200 by 600 picture becomes
    // 600 by 300 at (0, 100), while a 400 by 300 one keeps its size and sits at (100, 100).
    if (velikost.width() > width() || velikost.height() > height())
        velikost.scale(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - velikost.width()) / 2, (height() - velikost.height()) / 2), velikost);
}

void ObrazekNahledu::paintEvent(QPaintEvent *)
{
    if (m_obrazek.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(oblast(), m_obrazek);
}

void ObrazekNahledu::mouseReleaseEvent(QMouseEvent *e)
{
    // The button must be released over the picture, so dragging off it cancels the click. Other
    // buttons are ignored, so a right click for the menu does not close the viewer.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit klepnuti();
}

TFormNahled::TFormNahled(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormNahled"));
    setSizeGripEnabled(true);
    resize(608, 530);

    // Preloz looks up the captions by object name, so the name passed here is also the text key.
    auto akce = [this](const char *jmeno, void (TFormNahled::*slot)()) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(jmeno));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    aUlozitJako = akce("aUlozitJako", &TFormNahled::aUlozitJakoExecute);
    aZrcadleniH = akce("aZrcadleniH", &TFormNahled::aZrcadleniHExecute);
    aZrcadleniV = akce("aZrcadleniV", &TFormNahled::aZrcadleniVExecute);
    aOtocitL = akce("aOtocitL", &TFormNahled::aOtocitLExecute);
    aOtocitP = akce("aOtocitP", &TFormNahled::aOtocitPExecute);
    aTisk = new QAction(this);
    aTisk->setObjectName(QStringLiteral("aTisk"));
    // Printing is wired through CommandRegister instead of the helper above, and its enabled state
    // is changed through CommandRegister as well, here and in NastavitObrazek.
    CommandRegister::Wire(aTisk, this, &TFormNahled::aTiskExecute);
    CommandRegister::SetEnabled(aTisk, false);   // until a picture is shown
    aBMP = akce("aBMP", &TFormNahled::aBMPExecute);
    aJPG = akce("aJPG", &TFormNahled::aJPGExecute);
    aPNG = akce("aPNG", &TFormNahled::aPNGExecute);
    aGIF = akce("aGIF", &TFormNahled::aGIFExecute);
    aZpet = akce("aZpet", &TFormNahled::aZpetExecute);
    aCustomize = akce("aCustomize", &TFormNahled::aCustomizeExecute);

    tbFormNahled = new QToolBar(this);
    tbFormNahled->setObjectName(QStringLiteral("tbFormNahled"));
    tbFormNahled->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbFormNahled->addAction(aUlozitJako);
    tbFormNahled->addSeparator();
    tbFormNahled->addActions({aZrcadleniH, aZrcadleniV, aOtocitL, aOtocitP});
    tbFormNahled->addSeparator();
    tbFormNahled->addAction(aTisk);
    tbFormNahled->addSeparator();
    tbFormNahled->addActions({aBMP, aJPG, aPNG, aGIF});
    tbFormNahled->addSeparator();
    tbFormNahled->addAction(aZpet);
    const QList<QAction *> tlacitka = tbFormNahled->actions();
    // A button for an action exists only once the action is on the toolbar, so naming has to
    // follow the filling. Only the four format buttons get a name.
    for (QAction *a : tlacitka)
        if (QWidget *w = tbFormNahled->widgetForAction(a); w && !a->isSeparator())
            w->setObjectName(a == aBMP   ? QStringLiteral("SpTBXItemBMP")
                             : a == aJPG ? QStringLiteral("SpTBXItemJPG")
                             : a == aPNG ? QStringLiteral("SpTBXItemPNG")
                             : a == aGIF ? QStringLiteral("SpTBXItemGIF")
                                         : QString());

    TabControl = new QTabWidget(this);
    TabSheetNahled = new QWidget;
    TabSheetNahled->setObjectName(QStringLiteral("TabSheetNahled"));
    ImageNahled = new ObrazekNahledu(TabSheetNahled);
    ImageNahled->setObjectName(QStringLiteral("ImageNahled"));
    auto *sheet = new QVBoxLayout(TabSheetNahled);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->addWidget(ImageNahled);
    TabControl->addTab(TabSheetNahled, QString());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tbFormNahled);
    layout->addWidget(TabControl, 1);

    PopupMenuDockVrchni = new QMenu(this);
    PopupMenuDockVrchni->setObjectName(QStringLiteral("PopupMenuDockVrchni"));
    PopupMenuDockVrchni->addAction(tbFormNahled->toggleViewAction());
    PopupMenuDockVrchni->addSeparator();
    PopupMenuDockVrchni->addAction(aCustomize);
    // The picture opens the same menu as the toolbar. A user who has hidden the toolbar can
    // therefore still reach the entry that shows it again. The point arrives in the coordinates of
    // the clicked widget, so that widget must do the conversion.
    for (QWidget *w : {static_cast<QWidget *>(tbFormNahled), static_cast<QWidget *>(ImageNahled)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &bod) { PopupMenuDockVrchni->popup(w->mapToGlobal(bod)); });
    }

    SavePictureDialog1 = new QFileDialog(this);
    SavePictureDialog1->setObjectName(QStringLiteral("SavePictureDialog1"));
    SavePictureDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SavePictureDialog1->setFileMode(QFileDialog::AnyFile);

    connect(ImageNahled, &ObrazekNahledu::klepnuti, this, &TFormNahled::ImageNahledClick);
    // No picture is set yet, so this turns the four format buttons off.
    AktualizovatFormat();
}

TFormNahled::~TFormNahled() = default;

void TFormNahled::Preloz()
{
    setWindowTitle(Texty::text(kSection, u"FormNahled"));
    tbFormNahled->setWindowTitle(Texty::text(kSection, u"tbFormNahled"));
    tbFormNahled->toggleViewAction()->setText(tbFormNahled->windowTitle());
    TabControl->setTabText(0, Texty::text(kSection, u"tbFormNahled"));
    for (QAction *a : {aUlozitJako, aZrcadleniV, aZrcadleniH, aOtocitL, aOtocitP, aTisk, aBMP, aJPG, aPNG, aGIF, aZpet})
        a->setText(Texty::text(kSection, a->objectName()));
    aCustomize->setText(Texty::text(u"AKCE", u"aCustomize"));
}

// Sets everything that depends on the picture except the format buttons, so a caller that changes
// the picture must call AktualizovatFormat afterwards.
void TFormNahled::NastavitObrazek(const std::optional<ObrazekObalu> &obrazek)
{
    QImage zobrazit;
    if (obrazek) {
        try {
            zobrazit = NacistObrazek(*obrazek);
        } catch (const ChybaBlobuObalu &) {
        }
    }
    // A picture that cannot be decoded is treated as none at all. The other methods can therefore
    // take a filled m_obrazek to mean that a picture is on show.
    m_obrazek = zobrazit.isNull() ? std::nullopt : obrazek;
    ImageNahled->setObrazek(zobrazit);
    for (QAction *a : {aUlozitJako, aZrcadleniH, aZrcadleniV, aOtocitL, aOtocitP})
        a->setEnabled(m_obrazek.has_value());
    CommandRegister::SetEnabled(aTisk, m_obrazek.has_value());
}

void TFormNahled::AktualizovatFormat()
{
    const std::pair<QAction *, DruhObrazku> tlacitka[] = {
        {aBMP, DruhObrazku::Bitmapa}, {aJPG, DruhObrazku::Jpeg}, {aPNG, DruhObrazku::Png}, {aGIF, DruhObrazku::Gif}};
    if (!m_obrazek) {
        // Nothing to convert.
        for (const auto &[a, druh] : tlacitka)
            a->setEnabled(false);
        return;
    }
    // The answer depends on the current kind, so it has to be asked again after each conversion
    // and after undo.
    for (const auto &[a, druh] : tlacitka)
        a->setEnabled(UpravyObrazku::TlacitkoDruhuPovoleno(m_obrazek->druh, druh));
}

void TFormNahled::FormActivate()
{
    // The copy for undo is the picture the viewer was opened with, taken once.
    if (m_aktivovano)
        return;
    m_aktivovano = true;
    // The picture has to be set before the window first appears, as OtevritNahled does; otherwise
    // the copy for undo would be empty.
    m_puvodni = m_obrazek;
    AktualizovatFormat();
}

void TFormNahled::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // m_aktivovano also marks the first showing. FormActivate sets it, so that call has to stay
    // after this block.
    if (!m_aktivovano) {
        // The stored text style changes the width of the buttons, so it must be applied before the
        // size hint is read below.
        FormShow();
        // Every command in sight: a toolbar narrower than its texts hides the last ones
        // behind its overflow arrow.
        if (const int sirka = sizeHint().width(); width() < sirka)
            resize(sirka, height());
    }
    FormActivate();
}

void TFormNahled::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Qt sends this event both when the window gains and when it loses activation; the second test
    // keeps only the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFormNahled::done(int result)
{
    // Every way of closing passes through here, so the toolbar's state is also saved when the
    // viewer closes after a save to file.
    FormClose();
    QDialog::done(result);
}

void TFormNahled::FormShow()
{
    const IniFile ini(Program::SouborNastaveni);
    tbFormNahled->setVisible(ini.ReadBool(kSekceNastroju, QStringLiteral("Visible.tbFormNahled"), true));
    // -1 stands for a missing entry, and the toolbar then keeps the text only style from the
    // constructor.
    if (const int v = ini.ReadInteger(kSekceNastroju, QStringLiteral("Text.tbFormNahled"), -1); v >= 0)
        tbFormNahled->setToolButtonStyle(TFormCustomize::StylTlacitek(v));
}

void TFormNahled::FormClose()
{
    // Without a settings file there is nowhere to store the layout.
    if (Program::SouborNastaveni.isEmpty())
        return;
    IniFile ini(Program::SouborNastaveni);
    // isHidden tells whether the toolbar itself was switched off. isVisible would also be false
    // once the dialog is hidden, as it is after a successful save, and the toolbar would be stored
    // as off.
    ini.WriteBool(kSekceNastroju, QStringLiteral("Visible.tbFormNahled"), !tbFormNahled->isHidden());
    ini.WriteInteger(kSekceNastroju, QStringLiteral("Text.tbFormNahled"),
                     TFormCustomize::VolbaTextu(tbFormNahled->toolButtonStyle()));
    ini.UpdateFile();   // a settings file that cannot be written keeps the old layout
}

// The common path of all mirroring, rotating and converting commands. krok receives the current
// picture and returns the new one, or nothing on failure, in which case m_obrazek is left alone.
void TFormNahled::upravit(const std::function<std::optional<ObrazekObalu>(const ObrazekObalu &)> &krok)
{
    if (!m_obrazek)
        return;
    const std::optional<ObrazekObalu> novy = krok(*m_obrazek);
    if (!novy) {
        // The picture stays as it was: an editing window takes it back on closing.
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::str(u"sObrazekNelzePrevest"));
        return;
    }
    // Only the current picture is replaced. m_puvodni keeps the opening one, so undo works after
    // any number of steps.
    NastavitObrazek(novy);
    AktualizovatFormat();
}

void TFormNahled::aZrcadleniHExecute()
{
    // Each step starts from the result of the one before, so mirroring and then rotating gives
    // both changes.
    upravit([](const ObrazekObalu &o) { return UpravyObrazku::Upravit(o, UpravyObrazku::Uprava::ZrcadleniH); });
}

void TFormNahled::aZrcadleniVExecute()
{
    upravit([](const ObrazekObalu &o) { return UpravyObrazku::Upravit(o, UpravyObrazku::Uprava::ZrcadleniV); });
}

void TFormNahled::aOtocitLExecute()
{
    upravit([](const ObrazekObalu &o) { return UpravyObrazku::Upravit(o, UpravyObrazku::Uprava::OtocitVlevo); });
}

void TFormNahled::aOtocitPExecute()
{
    upravit([](const ObrazekObalu &o) { return UpravyObrazku::Upravit(o, UpravyObrazku::Uprava::OtocitVpravo); });
}

void TFormNahled::aBMPExecute()
{
    // A conversion changes the kind held in m_obrazek, so the save dialog offers the new kind from
    // then on.
    upravit([](const ObrazekObalu &o) { return UpravyObrazku::PrevestNaDruh(o, DruhObrazku::Bitmapa); });
}

void TFormNahled::aJPGExecute()
{
    upravit([](const ObrazekObalu &o) { return UpravyObrazku::PrevestNaDruh(o, DruhObrazku::Jpeg); });
}

void TFormNahled::aPNGExecute()
{
    upravit([](const ObrazekObalu &o) { return UpravyObrazku::PrevestNaDruh(o, DruhObrazku::Png); });
}

void TFormNahled::aGIFExecute()
{
    upravit([](const ObrazekObalu &o) { return UpravyObrazku::PrevestNaDruh(o, DruhObrazku::Gif); });
}

void TFormNahled::aZpetExecute()
{
    // Goes straight back to the opening picture, not one step: after a mirroring, a rotation and a
    // conversion a single call undoes all three, including the kind.
    NastavitObrazek(m_puvodni);
    AktualizovatFormat();
}

void TFormNahled::aUlozitJakoExecute()
{
    if (!m_obrazek)
        return;
    const DruhObrazku druh = m_obrazek->druh;
    // The dialog object is reused, so the filter and suffix are set on each save to follow the
    // current kind.
    SavePictureDialog1->setNameFilter(UpravyObrazku::FiltrUlozeni(druh));
    // PriponaObrazku returns the extension with its dot, which the name completed below needs;
    // here the dot is cut off, so ".png" would pass as "png".
    SavePictureDialog1->setDefaultSuffix(PriponaObrazku(druh).mid(1));
    QString soubor;
    // When TestUlozeni is set, it supplies the file name in place of the user. It gets the dialog
    // with the filter and suffix already in place.
    if (TestUlozeni) {
        soubor = TestUlozeni(*SavePictureDialog1);
    } else if (SavePictureDialog1->exec() == QDialog::Accepted && !SavePictureDialog1->selectedFiles().isEmpty()) {
        soubor = SavePictureDialog1->selectedFiles().constFirst();
    }
    // An empty name means that the dialog was cancelled, and the viewer stays open.
    if (soubor.isEmpty())
        return;
    // The file holds the kind its name says: a name of another kind gets the picture converted,
    // and a name of a kind not written here gets the picture's own extension.
    std::optional<ObrazekObalu> obrazek = m_obrazek;
    const std::optional<DruhObrazku> podleNazvu = UpravyObrazku::DruhPodleNazvu(soubor);
    if (!podleNazvu) {
        // The extension is added to the name, not put in place of the old one: a name ending in an
        // unknown ".xyz" keeps it and gets the picture's own extension after it.
        soubor += PriponaObrazku(m_obrazek->druh);
        // The dialog asked about the name typed, not about this one.
        if (QFileInfo::exists(soubor)
            && TaskQuestion(this, Texty::str(u"sDotaz"), Texty::str(u"sSouborExistujePrepsat") + QStringLiteral("\n") + soubor,
                            Texty::str(u"sAno"), Texty::str(u"sNe"), 101)
                   != 100)
            return;
    } else if (*podleNazvu != m_obrazek->druh) {
        // A failed conversion leaves obrazek empty, which the test before writing catches.
        obrazek = UpravyObrazku::PrevestNaDruh(*m_obrazek, *podleNazvu);
    }
    // The old file stays until the new one is whole.
    CelySoubor file(soubor);
    // The order counts: nothing is opened when the conversion failed, a short write is caught by
    // comparing sizes, and commit comes last. On failure the viewer stays open, so another name
    // can be tried.
    if (!obrazek || !file.open(QIODevice::WriteOnly) || file.write(obrazek->data) != obrazek->data.size()
        || !file.commit()) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    Texty::str(u"sObalNelzeUlozit").arg(soubor, Texty::PricinaZapisu(soubor, file.errorString())));
        return;
    }
    // A successful save also closes the viewer: accept leads to done, which stores the toolbar's
    // state.
    hide();
    accept();
}

void TFormNahled::aTiskExecute()
{
    if (!m_obrazek)
        return;
    QImage obal;
    try {
        obal = NacistObrazek(*m_obrazek);
    } catch (const ChybaBlobuObalu &) {
    }
    // A GIF prints as the bitmap it shows: frames and transparency mean nothing on paper.
    if (m_obrazek->druh == DruhObrazku::Gif && !obal.isNull()) {
        // This format has no transparency, so the white fill decides how the transparent parts of
        // the GIF come out.
        QImage bitmapa(obal.size(), QImage::Format_RGB32);
        bitmapa.fill(Qt::white);
        // The temporary painter ends with this statement, so painting is finished before the
        // bitmap is copied below.
        QPainter(&bitmapa).drawImage(0, 0, obal);
        obal = bitmapa;
    }
    Tisk::OtevritTiskObalu(this, obal);
}

void TFormNahled::aCustomizeExecute()
{
    TFormCustomize::Vychozi v;
    v.listy = {tbFormNahled};
    // Command and shortcut are appended in the same pass, so the two lists stay in step by index.
    // Separators are left out of both.
    for (QAction *a : tbFormNahled->actions())
        if (!a->isSeparator()) {
            v.prikazy.append(a);
            v.zkratky.append(a->shortcut());
        }
    TFormCustomize form(this, v);
    form.Preloz();
    form.exec();
}

// close leads to reject and done, so a click on the picture saves the toolbar's state just as the
// other ways of closing do.
void TFormNahled::ImageNahledClick() { close(); }

std::optional<ObrazekObalu> OtevritNahled(QWidget *owner, const std::optional<ObrazekObalu> &obrazek)
{
    std::optional<ObrazekObalu> vysledek;
    SpustitDialog<TFormNahled>(owner, &FormNahled, [&](TFormNahled &f) {
        f.NastavitObrazek(obrazek);
        // finished is emitted while the dialog still exists, so the picture is copied out before
        // the dialog can go away. It fires for accept and reject alike, so edits reach the caller
        // even if the user just closes the window.
        QObject::connect(&f, &QDialog::finished, &f, [&vysledek, &f] { vysledek = f.Obrazek(); });
    });
    return vysledek;
}
