/*
 * Builds a page of new films or books, previews it and mails it to the catalogue's contacts.
 * OtevritInformovatONovinkach puts the stored signature in the memo and starts vytvorit, which
 * writes index.html to the work folder, keeps a description of it in m_stranka and points the
 * preview at it. ButtonPoslatClick brings the page's signature up to date, optionally renders the
 * page to PDF, plans the recipients and sends on a worker thread while a local event loop keeps
 * the window alive. Closing runs through done, which stores the signature and deletes the work
 * folder, so the page can only be used before that.
 */
#include "output/uInformovatONovinkach.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <thread>
#ifndef TABULON_HAVE_WEBENGINE
#include <QTextBrowser>
#endif

#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uStatus.h"
#include "output/NewsMail.h"
#include "output/NewsPage.h"
#include "output/WebPristup.h"
#include "output/PdfVystup.h"
#include "platform/SmtpMail.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "settings/SmtpPassword.h"
#include "settings/uNastaveni.h"
#include "texts/Pocty.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

using DialogHelpers::named;
using HtmlTheme::DruhStranky;

TFormInformovatONovinkach *FormInformovatONovinkach = nullptr;

namespace {

QString text(QStringView key) { return Texty::text(u"FORMINFORMOVATONOVINKACH", key); }

// ButtonPoslatClick compares the combo index with this value to decide on the PDF, so it has to
// match the order in which Preloz adds the entries.
constexpr int kPdfPriloha = 0;

// Splits at CRLF or LF alike. "A\r\nB\r\n" and "A\nB" both give {"A", "B"}, so a stored signature
// and the memo's text can be compared line by line.
QStringList radkyPodpisu(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // FormClose ends every line with CRLF, which leaves one empty item after the split. Without
    // dropping it, each save and reload would add an empty line. Only one goes: "A\n\n" gives
    // {"A", ""}, so a blank line typed on purpose survives.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString ulozenyPodpis()
{
    // The order of the tests matters: DM is checked for null before its query is touched. With no
    // open catalogue or an inactive settings query the signature is simply empty.
    if (Databaze::CestaDatabaze.isEmpty() || !DM || !DM->ADOQueryNastaveni.Active())
        return {};
    // A settings table without this field yields null here, and the signature is then empty
    // instead of an error.
    db::Field *f = DM->ADOQueryNastaveni.FindField(QStringLiteral("Podpis"));
    return f ? f->AsString() : QString();
}

} // namespace

// Preloz finds most captions by object name, so a name given to a label or button here is also its
// text key. Renaming one means renaming the key as well.
TFormInformovatONovinkach::TFormInformovatONovinkach(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormInformovatONovinkach"));
    SpTBXTabControl1 = named<QTabWidget>(this, "SpTBXTabControl1");
    TabSheetInformovatONovinkach = DialogHelpers::addPage(SpTBXTabControl1, "TabSheetInformovatONovinkach");
    LabelNahled = named<QLabel>(TabSheetInformovatONovinkach, "LabelNahled");
#ifdef TABULON_HAVE_WEBENGINE
    // The preview; where the web module cannot be loaded, its reason in the preview's place
    // (the mail is sent all the same).
    QWidget *nahled = ProhlizecNeboDuvod(TabSheetInformovatONovinkach, webbrowserZprava);
    nahled->setObjectName(QStringLiteral("webbrowserZprava"));
#else
    webbrowserZprava = named<QTextBrowser>(TabSheetInformovatONovinkach, "webbrowserZprava");
    QWidget *nahled = webbrowserZprava;
#endif
    auto *horni = new QVBoxLayout(TabSheetInformovatONovinkach);
    horni->addWidget(LabelNahled);
    horni->addWidget(nahled, 1);

    SpTBXTabControl2 = named<QTabWidget>(this, "SpTBXTabControl2");
    TabSheetZprava = DialogHelpers::addPage(SpTBXTabControl2, "TabSheetZprava");
    TabSheetPDF = DialogHelpers::addPage(SpTBXTabControl2, "TabSheetPDF");

    LabelPredmetZpravy = named<QLabel>(TabSheetZprava, "LabelPredmetZpravy");
    EditPredmetZpravy = named<QLineEdit>(TabSheetZprava, "EditPredmetZpravy");
    LabelPodpis = named<QLabel>(TabSheetZprava, "LabelPodpis");
    MemoPodpis = named<QPlainTextEdit>(TabSheetZprava, "MemoPodpis");
    MemoPodpis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SpTBXSpeedButton1 = named<QToolButton>(TabSheetZprava, "SpTBXSpeedButton1");
    SpTBXSpeedButton1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    RadioButtonPoslatVsem = named<QRadioButton>(TabSheetZprava, "RadioButtonPoslatVsem");
    RadioButtonPoslatVybranemu = named<QRadioButton>(TabSheetZprava, "RadioButtonPoslatVybranemu");
    CheckBoxOdAktualniPozice = named<QCheckBox>(TabSheetZprava, "CheckBoxOdAktualniPozice");
    CheckBoxPoslatJakoJednuZpravu = named<QCheckBox>(TabSheetZprava, "CheckBoxPoslatJakoJednuZpravu");
    CheckBoxZapsatPrubehDoLogu = named<QCheckBox>(TabSheetZprava, "CheckBoxZapsatPrubehDoLogu");
    SpeedButtonOtevrit = named<QToolButton>(TabSheetZprava, "SpeedButtonOtevrit");
    SpeedButtonOtevrit->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButtonSmazat = named<QToolButton>(TabSheetZprava, "SpeedButtonSmazat");
    SpeedButtonSmazat->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    ComboBoxTypZpravy = named<QComboBox>(TabSheetZprava, "ComboBoxTypZpravy");

    auto *zprava = new QGridLayout(TabSheetZprava);
    zprava->addWidget(LabelPredmetZpravy, 0, 0);
    zprava->addWidget(EditPredmetZpravy, 0, 1, 1, 2);
    zprava->addWidget(LabelPodpis, 1, 0, Qt::AlignTop);
    zprava->addWidget(MemoPodpis, 1, 1, 4, 1);
    zprava->addWidget(SpTBXSpeedButton1, 1, 2, Qt::AlignTop);
    auto *volby = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButtonPoslatVsem, CheckBoxOdAktualniPozice,
                                                        CheckBoxPoslatJakoJednuZpravu, RadioButtonPoslatVybranemu})
        volby->addWidget(w);
    auto *log = new QHBoxLayout;
    log->addWidget(CheckBoxZapsatPrubehDoLogu);
    log->addWidget(SpeedButtonOtevrit);
    log->addWidget(SpeedButtonSmazat);
    log->addStretch(1);
    volby->addLayout(log);
    volby->addWidget(ComboBoxTypZpravy);
    volby->addStretch(1);
    // The options take column 3 over all five rows, beside the subject in row 0 and the signature
    // memo, which spans rows 1 to 4.
    zprava->addLayout(volby, 0, 3, 5, 1);
    zprava->setColumnStretch(1, 1);

    ComboBoxPapir = named<QComboBox>(TabSheetPDF, "ComboBoxPapir");
    ComboBoxOrientace = named<QComboBox>(TabSheetPDF, "ComboBoxOrientace");
    CheckBoxPrizpusobit = named<QCheckBox>(TabSheetPDF, "CheckBoxPrizpusobit");
    CheckBoxCislovatStranky = named<QCheckBox>(TabSheetPDF, "CheckBoxCislovatStranky");
    LabelOkraje = named<QLabel>(TabSheetPDF, "LabelOkraje");
    auto *pdf = new QGridLayout(TabSheetPDF);
    pdf->addWidget(ComboBoxPapir, 0, 0);
    pdf->addWidget(ComboBoxOrientace, 0, 1);
    pdf->addWidget(CheckBoxPrizpusobit, 1, 0);
    pdf->addWidget(CheckBoxCislovatStranky, 1, 1);
    pdf->addWidget(LabelOkraje, 2, 0, 1, 2);
    int sloupec = 0;
    // The pairs hold the addresses of the members, so the loop both creates the four boxes and
    // stores them. Their order sets the columns of row 3: left 0, top 1, right 2, bottom 3.
    for (auto [spin, name] : {std::pair{&SpinEditLeft, "SpinEditLeft"}, {&SpinEditTop, "SpinEditTop"},
                              {&SpinEditRight, "SpinEditRight"}, {&SpinEditBottom, "SpinEditBottom"}}) {
        *spin = named<QDoubleSpinBox>(TabSheetPDF, name);
        pdf->addWidget(*spin, 3, sloupec++);
    }
    pdf->setRowStretch(4, 1);
    // ovladacePdf copies the pointers as they stand, so all eight PDF controls must have been
    // created before this call.
    PdfVystup::FillControls(ovladacePdf());

    ButtonNastaveni = named<QPushButton>(this, "ButtonNastaveni");
    ButtonPoslat = named<QPushButton>(this, "ButtonPoslat");
    ButtonPoslat->setDefault(true);
    ButtonStorno = named<QPushButton>(this, "ButtonStorno");
    auto *tlacitka = new QHBoxLayout;
    tlacitka->addWidget(ButtonNastaveni);
    tlacitka->addStretch(1);
    tlacitka->addWidget(ButtonPoslat);
    tlacitka->addWidget(ButtonStorno);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SpTBXTabControl1, 3);
    layout->addWidget(SpTBXTabControl2, 2);
    layout->addLayout(tlacitka);
    resize(843, 521);

    // With these defaults an untouched window sends with VsemJednaZprava and writes the log.
    RadioButtonPoslatVsem->setChecked(true);
    CheckBoxPoslatJakoJednuZpravu->setChecked(true);
    CheckBoxZapsatPrubehDoLogu->setChecked(true);

    connect(ButtonPoslat, &QPushButton::clicked, this, &TFormInformovatONovinkach::ButtonPoslatClick);
    connect(ButtonNastaveni, &QPushButton::clicked, this, &TFormInformovatONovinkach::ButtonNastaveniClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormInformovatONovinkach::ButtonStornoClick);
    connect(SpTBXSpeedButton1, &QToolButton::clicked, this, &TFormInformovatONovinkach::SpTBXSpeedButton1Click);
    connect(SpeedButtonOtevrit, &QToolButton::clicked, this, &TFormInformovatONovinkach::SpeedButtonOtevritClick);
    connect(SpeedButtonSmazat, &QToolButton::clicked, this, &TFormInformovatONovinkach::SpeedButtonSmazatClick);
    // textChanged also fires when Preloz sets the subject by code, not just when the user types.
    // The handler has to cope with the default text for that reason.
    connect(EditPredmetZpravy, &QLineEdit::textChanged, this, &TFormInformovatONovinkach::EditPredmetZpravyChange);
}

void TFormInformovatONovinkach::Preloz()
{
    setWindowTitle(text(u"FormInformovatONovinkach"));
    SpTBXTabControl1->setTabText(0, text(u"TabSheetInformovatONovinkach"));
    SpTBXTabControl2->setTabText(0, text(u"TabSheetZprava"));
    SpTBXTabControl2->setTabText(1, text(u"TabSheetPDF"));
    for (QLabel *l : {LabelNahled, LabelPodpis, LabelPredmetZpravy, LabelOkraje})
        l->setText(text(l->objectName()));
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             RadioButtonPoslatVsem, RadioButtonPoslatVybranemu, CheckBoxZapsatPrubehDoLogu, CheckBoxOdAktualniPozice,
             CheckBoxPoslatJakoJednuZpravu, CheckBoxPrizpusobit, CheckBoxCislovatStranky, ButtonNastaveni,
             ButtonPoslat, ButtonStorno})
        b->setText(text(b->objectName()));
    SpeedButtonOtevrit->setToolTip(text(u"SpeedButtonOtevrit"));
    SpeedButtonSmazat->setToolTip(text(u"SpeedButtonSmazat"));

    // Clearing first keeps a second call from doubling the entries, but it also puts both choices
    // back to the first one.
    ComboBoxTypZpravy->clear();
    ComboBoxTypZpravy->addItems({text(u"ComboBoxTypZpravy1"), text(u"ComboBoxTypZpravy2")});
    ComboBoxTypZpravy->setCurrentIndex(kPdfPriloha);
    ComboBoxOrientace->clear();
    ComboBoxOrientace->addItems({text(u"OrientaceNaVysku"), text(u"OrientaceNaSirku")});
    ComboBoxOrientace->setCurrentIndex(0);
    // An empty stored subject stands for the default text of the current language. This setText
    // runs EditPredmetZpravyChange, which turns the default back into an empty string, so showing
    // the default does not store it.
    EditPredmetZpravy->setText(Nastaveni.PredmetZpravy.isEmpty() ? text(u"sPredmetZpravy") : Nastaveni.PredmetZpravy);
}

PdfVystup::PdfControls TFormInformovatONovinkach::ovladacePdf() const
{
    // The values are matched by position, so the order must follow PdfControls. Two margins
    // swapped here would still compile, as all four are the same type.
    return {ComboBoxPapir,   ComboBoxOrientace, SpinEditLeft,        SpinEditTop,
            SpinEditRight,   SpinEditBottom,    CheckBoxPrizpusobit, CheckBoxCislovatStranky};
}

QString TFormInformovatONovinkach::SouborLogu() { return Program::KorenDat + QStringLiteral("log.txt"); }

void TFormInformovatONovinkach::navigovat(const QString &adresa)
{
    // The address is recorded before the view is touched, so AdresaNahledu reports it even where
    // there is no view to load it.
    m_adresa = adresa;
    // A leading slash marks a path on disk: "/tmp/x/index.html" becomes a file URL, while
    // "about:blank" is parsed as the URL it already is.
    const QUrl url = adresa.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(adresa) : QUrl(adresa);
#ifdef TABULON_HAVE_WEBENGINE
    // The view is null when the web module could not be loaded and the constructor put the reason
    // in its place.
    if (webbrowserZprava)
        Web::Modul()->nastavitUrl(webbrowserZprava, url);
#else
    webbrowserZprava->setSource(url);
#endif
}

// Used for the first page, for a refresh, after a change of theme and as the fallback of
// podpisDoStranky. It reads the signature from the memo, so the memo must hold the wanted text
// before the call.
void TFormInformovatONovinkach::vytvorit(DruhStranky druh)
{
    const bool filmy = druh == DruhStranky::Film;
    TFormStatus status(this);
    status.Preloz();
    status.LabelStatus->setText(Texty::str(u"sPripravujeSeZprava"));
    try {
        // When the list does not open, the method ends before the status window appears, and the
        // preview and m_stranka stay as they were.
        if (!OtevritSeznam(filmy ? SeznamDM::Filmy : SeznamDM::Knihy))
            return;
        db::Query &seznam = filmy ? DM->ADOQueryDatabaze : DM->ADOQueryDatabazeKnihy;
        // The maximum is the number of records in the list, and the callback below moves the bar
        // by one on each call.
        status.ProgressBarStatus->setMaximum(seznam.RecordCount());
        status.ProgressBarStatus->setValue(0);
        status.show();
        status.LabelStatus->repaint();
        const NewsPage::Vstup v = NewsPage::VstupZNastaveni(druh, Nastaveni, Program::AdresarProgramu,
                                                            NewsPage::PracovniSlozka(),
                                                            radkyPodpisu(MemoPodpis->toPlainText()));
        // If Vytvorit throws, the assignment below never happens. Emptying first makes sure that
        // no description of the previous page is left behind for podpisDoStranky.
        m_stranka = {};
        m_stranka = NewsPage::Vytvorit(v, seznam, [&] {
            status.ProgressBarStatus->setValue(status.ProgressBarStatus->value() + 1);
            // repaint draws at once instead of waiting for the event loop. Forcing it only on
            // every 64th step limits the cost: 200 steps force it at 64, 128 and 192.
            if (status.ProgressBarStatus->value() % 64 == 0)
                status.ProgressBarStatus->repaint();
        });
        status.hide();
        navigovat(NewsPage::PracovniSlozka() + QStringLiteral("index.html"));
    } catch (const std::exception &e) {
        // The status window lives until the method ends, so it is hidden by hand before the error
        // box opens.
        status.hide();
        navigovat(QStringLiteral("about:blank"));
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
    }
}

void TFormInformovatONovinkach::VytvoritNovinkyFilmu() { vytvorit(DruhStranky::Film); }

void TFormInformovatONovinkach::VytvoritNovinkyKnih() { vytvorit(DruhStranky::Kniha); }

void TFormInformovatONovinkach::podpisDoStranky()
{
    // The message carries the signature the window shows, refreshed or not.
    const QStringList podpis = radkyPodpisu(MemoPodpis->toPlainText());
    // A negative podpisOd ends the method without a change. So does a signature equal to the one
    // the page was written with, which spares a rewrite and a reload of the preview.
    if (m_stranka.podpisOd < 0 || podpis == m_stranka.podpis)
        return;
    // Replacing the signature in the written page avoids going through the whole list again. If
    // that fails, the page is built anew, and vytvorit takes the same signature from the memo.
    // With no Druh there is no list to build from, so the page stays.
    if (NewsPage::VymenitPodpis(NewsPage::PracovniSlozka(), m_stranka, podpis))
        navigovat(NewsPage::PracovniSlozka() + QStringLiteral("index.html"));
    else if (Druh)
        vytvorit(*Druh);
}

// Works in three stages: check the settings, send, report. The sending stage leaves its outcome in
// selhalo, pricina and souhrn, and one report at the end reads them whichever way the sending
// went.
void TFormInformovatONovinkach::ButtonPoslatClick()
{
    // Opened once, and the same value serves the completeness check and the login to the server.
    const QString heslo = SmtpPassword::open(Nastaveni.Heslo).password;
    const QStringList chybi = NewsMail::ChybejiciNastaveni(Nastaveni, heslo);
    bool selhalo = false;
    QString pricina;
    NewsMail::Souhrn souhrn;
    if (!chybi.isEmpty()) {
        QString seznam;
        for (const QString &key : chybi)
            seznam += Texty::text(u"FORMNASTAVENIPROGRAMU", key) + QLatin1Char('\n');
        // One box: what failed and why, the list kept one setting a line.
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    Texty::str(u"sZpravaNebylaOdeslana") + QLatin1Char('\n')
                        + Texty::str(u"sNeuplneUdajeProOdeslaniPostyNastavte") + QStringLiteral("\n\n")
                        + seznam.trimmed());
        return;
    }
    // Unlike incomplete settings, a bad sender address does not return here. It sets the reason
    // and falls through to the common report at the end.
    if (!SmtpMail::PlatnaAdresa(Nastaveni.Email.trimmed())) {
        selhalo = true;
        pricina = Texty::str(u"sNeplatnyEmailOdesilatele");
    } else {
        // Must come before the PDF is rendered and the message is put together, because both work
        // from the page in the work folder.
        podpisDoStranky();
        TFormStatus status(this);
        status.Preloz();
        status.ProgressBarStatus->hide();
        status.LabelStatus->setText(Texty::str(u"sProbihaOdeslniNovinek"));
        status.PovolitStorno();
        // Nothing else of the program takes input while the messages go out.
        status.setWindowModality(Qt::ApplicationModal);
        status.show();
        status.LabelStatus->repaint();
        try {
            // These checks stand inside the try, so an error while opening the contacts is
            // reported as the reason for the failed sending.
            if (Databaze::CestaDatabaze.isEmpty() || !OtevritSeznam(SeznamDM::Kontakty))
                throw NewsMail::ChybaOdeslani("No catalogue is open.");
            NewsMail::Volby v;
            v.pdf = ComboBoxTypZpravy->currentIndex() == kPdfPriloha;
            // The PDF is made from index.html and written beside it under the fixed name
            // kSouborPdf. This happens before NewsMail::Zprava builds the message from v.
            if (v.pdf)
                Html2Pdf::RenderHtmlFileToPdf(NewsPage::PracovniSlozka() + QStringLiteral("index.html"),
                                              NewsPage::PracovniSlozka() + QLatin1String(NewsMail::kSouborPdf),
                                              PdfVystup::ReadControls(ovladacePdf()));
            v.textPdf = Texty::str(u"sNovinkyVPriloze");
            v.nazevPdf = Texty::str(u"sSouborNovinekPdf");
            // The radio button is asked first, so with one chosen contact the single message box
            // has no effect. Otherwise a ticked box gives VsemJednaZprava and a cleared one
            // VsemKazdemu.
            v.prijemci = RadioButtonPoslatVybranemu->isChecked() ? NewsMail::Prijemci::Vybranemu
                         : CheckBoxPoslatJakoJednuZpravu->isChecked() ? NewsMail::Prijemci::VsemJednaZprava
                                                                      : NewsMail::Prijemci::VsemKazdemu;
            v.odAktualniPozice = CheckBoxOdAktualniPozice->isChecked();
            v.log = CheckBoxZapsatPrubehDoLogu->isChecked();
            v.predmet = EditPredmetZpravy->text();
            v.pracovniSlozka = NewsPage::PracovniSlozka();
            v.souborLogu = SouborLogu();
            SmtpMail::Server server;
            server.host = Nastaveni.SMTPServer;
            server.port = Nastaveni.Port;
            server.uzivatel = Nastaveni.UzivatelskeJmeno;
            server.heslo = heslo;
            const QString od = Nastaveni.Email.trimmed();
            const SmtpMail::Zprava zprava = NewsMail::Zprava(v, od);
            // The contacts query is read here, on the window's own thread. The worker is handed
            // the finished plan and not the query.
            const NewsMail::Plan plan = NewsMail::Naplanovat(DM->ADOQueryKontakty, v, od);
            // The server may keep each message waiting for a while: the window stays alive
            // and its Cancel ends the message on the way.
            SmtpMail::Relace relace(server, &status.Zruseno);
            // An exception that left the thread function would end the program through
            // std::terminate. It is carried over in this pointer and thrown again after the join,
            // so the catch below handles it like any other.
            std::exception_ptr chyba;
            QEventLoop smycka;
            // The thread captures local variables by reference, so it has to be joined before any
            // of them goes out of scope.
            std::thread vlakno([&] {
                try {
                    souhrn = NewsMail::Odeslat(
                        plan, zprava, v,
                        [&](const QString &o, const QStringList &komu, const QByteArray &data) {
                            return relace.Poslat(o, komu, data);
                        },
                        &status.Zruseno);
                } catch (...) {
                    chyba = std::current_exception();
                }
                // The quit is posted to the thread that owns the loop. If the worker ends before
                // exec starts, the event waits in the queue and still stops the loop; a direct
                // quit at that moment would be lost.
                QMetaObject::invokeMethod(&smycka, &QEventLoop::quit, Qt::QueuedConnection);
            });
            smycka.exec();
            // souhrn and chyba are written by the worker without a lock. Joining first guarantees
            // that the worker has finished before they are read below.
            vlakno.join();
            if (chyba)
                std::rethrow_exception(chyba);
            selhalo = !souhrn.ok();
            // The reason is taken from the last result even when nothing failed. The report uses
            // it only on failure, or on a cancelled run that had errors.
            pricina = NewsMail::PricinaSelhani(souhrn.posledni, server.host);
        } catch (const std::exception &e) {
            selhalo = true;
            pricina = QString::fromUtf8(e.what());
        }
        status.hide();
    }
    // Contacts left out are reported after success, failure and cancelling alike, so the text is
    // built once and appended to each of the three messages.
    QString vynechani;
    if (souhrn.bezAdresy > 0)
        vynechani += QLatin1Char('\n') + Texty::strPocet(u"sKontaktyBezEmailu", souhrn.bezAdresy);
    if (souhrn.neplatnych > 0)
        vynechani += QLatin1Char('\n') + Texty::strPocet(u"sKontaktyNeplatnyEmail", souhrn.neplatnych);
    // Cancelling is tested first, so a stopped run is reported as interrupted even when selhalo is
    // set too.
    if (souhrn.zruseno) {
        // The sent count fills the lowest numbered marker in the text and the total fills the next
        // one: 3 of 10 sent passes 3, then 10.
        QString zprava = Texty::pocty(u"STRINGS", u"sOdesilaniPreruseno", {{2, souhrn.zprav}}).arg(souhrn.poslano).arg(souhrn.zprav);
        if (souhrn.chyb > 0)
            zprava = TextSPricinou(zprava, pricina);
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sInformace"), zprava + vynechani);
    } else if (!selhalo) {
        TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"),
                    Texty::str(u"sZpravaBylaOdeslana") + vynechani);
    } else {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    TextSPricinou(Texty::str(u"sZpravaNebylaOdeslana"), pricina) + vynechani);
    }
}

void TFormInformovatONovinkach::ButtonNastaveniClick()
{
    const bool filmy = Druh == DruhStranky::Film, knihy = Druh == DruhStranky::Kniha;
    // With no Druh this takes the books' theme, but the value is not used then, because the method
    // returns before comparing.
    const QString predtim = filmy ? Nastaveni.VzhledPosta : Nastaveni.VzhledPostaKnihy;
    // The function prepares the settings window: row 13 is the page asked for and the only row
    // left visible.
    OtevritNastaveniProgramu(this, 13, [&](TFormNastaveniProgramu &f) {
        // Only the mail page, with the theme sheet of the shown kind.
        for (int i = 0; i < f.ListBoxNastaveni->count(); ++i)
            f.ListBoxNastaveni->item(i)->setHidden(i != 13);
        f.ListBoxNastaveni->setCurrentRow(13);
        f.TabControlNastaveniPostyVzhled->setTabVisible(1, knihy);
        // The film sheet is also shown when Druh is not set, so at least one sheet stays visible.
        f.TabControlNastaveniPostyVzhled->setTabVisible(0, !knihy);
        f.TabControlNastaveniPostyVzhled->setCurrentIndex(knihy ? 1 : 0);
    });
    if (!filmy && !knihy)
        return;
    // The page depends on the theme, so only a changed theme calls for a rebuild. The server,
    // sender and password are read afresh on each sending.
    if ((filmy ? Nastaveni.VzhledPosta : Nastaveni.VzhledPostaKnihy) == predtim)
        return;
    navigovat(QStringLiteral("about:blank"));
    // The memo goes back to the signature stored in the catalogue. This must precede vytvorit,
    // which writes the memo's text into the page.
    MemoPodpis->setPlainText(radkyPodpisu(ulozenyPodpis()).join(QLatin1Char('\n')));
    vytvorit(*Druh);
}

// reject ends in done, so Cancel also stores the signature and removes the work folder.
void TFormInformovatONovinkach::ButtonStornoClick() { reject(); }

void TFormInformovatONovinkach::SpTBXSpeedButton1Click()
{
    // Druh is dereferenced below, so a window opened without a kind has nothing to refresh.
    if (Databaze::CestaDatabaze.isEmpty() || !Druh)
        return;
    vytvorit(*Druh);
}

void TFormInformovatONovinkach::SpeedButtonOtevritClick() { OtevritSoubor(SouborLogu()); }

void TFormInformovatONovinkach::SpeedButtonSmazatClick()
{
    // Only the result 100 goes on to empty the log; every other one leaves it untouched.
    if (TaskQuestion(this, Texty::str(u"sDotaz"), Texty::str(u"sSmazatLogNovinek"), Texty::str(u"sAno"),
                     Texty::str(u"sNe"), 101)
        != 100)
        return;
    QFile f(SouborLogu());
    // Opening with Truncate is what empties the log; the file itself stays. WriteOnly creates a
    // missing file, so the absence of a log is not an error in itself.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), f.errorString());
}

void TFormInformovatONovinkach::EditPredmetZpravyChange()
{
    const QString t = EditPredmetZpravy->text();
    // The counterpart of Preloz: a subject equal to the default is stored as empty, so it follows
    // the language later. Any other text is stored as typed.
    Nastaveni.PredmetZpravy = t == text(u"sPredmetZpravy") ? QString() : t;
}

// accept, reject and the window's close button all arrive here, which makes it the one place for
// the closing work.
void TFormInformovatONovinkach::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFormInformovatONovinkach::FormClose()
{
    // The signature is stored and the folder removed once, even if done is called again.
    if (m_zavreno)
        return;
    m_zavreno = true;
    if (!Databaze::CestaDatabaze.isEmpty() && DM && DM->ADOQueryNastaveni.Active()) {
        QString podpis;
        // The memo "A\nB" is stored as "A\r\nB\r\n", and an empty memo as an empty string.
        // radkyPodpisu takes the last line end off again on reading.
        for (const QString &line : radkyPodpisu(MemoPodpis->toPlainText()))
            podpis += line + QStringLiteral("\r\n");
        try {
            db::Query &q = DM->ADOQueryNastaveni;
            // The record must be in edit mode before the field is set, and Post writes it. An
            // error is shown but does not stop the window from closing.
            q.Edit();
            q.FieldByName(QStringLiteral("Podpis")).setAsString(podpis);
            q.Post();
        } catch (const std::exception &e) {
            TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
        }
    }
    // Stands outside the catalogue test, so the page and its PDF are removed even when the
    // signature could not be stored.
    QDir(NewsPage::PracovniSlozka()).removeRecursively();
}

void OtevritInformovatONovinkach(QWidget *owner, std::optional<DruhStranky> druh)
{
    SpustitDialog<TFormInformovatONovinkach>(owner, &FormInformovatONovinkach, [&](TFormInformovatONovinkach &f) {
        // Set before the test for an open catalogue, because the buttons decide by Druh what they
        // may rebuild.
        f.Druh = druh;
        if (Databaze::CestaDatabaze.isEmpty())
            return;
        // The memo must be filled before the page is built, or the page would come out without the
        // signature.
        f.MemoPodpis->setPlainText(radkyPodpisu(ulozenyPodpis()).join(QLatin1Char('\n')));
        // An empty optional equals neither kind, so no page is built and the preview stays empty.
        if (druh == DruhStranky::Film)
            f.VytvoritNovinkyFilmu();
        else if (druh == DruhStranky::Kniha)
            f.VytvoritNovinkyKnih();
    });
}
