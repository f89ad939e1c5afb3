/*
 * Lets the user choose, for each list, the column its quick filter works on. The constructor
 * builds one label and one combo box per list, and the position in Poradi ties list, label and box
 * together from then on. FormActivate offers the grid's column captions and selects the one
 * belonging to the stored field. Saving goes the other way, from caption to field, and closes the
 * dialog only when the settings file could be written.
 */
#include "queries/uNastaveniRychlehoFiltru.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "mainwindow/ListViews.h"
#include "mainwindow/ProgramValues.h"
#include "platform/IniFile.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

using DialogHelpers::named;

// The order of the rows from top to bottom. Each list must occur once, since its position is the
// only link to its label and box.
const std::array<Seznam, PocetSeznamu> TFormNastaveniRychlehoFiltru::Poradi = {
    Seznam::Filmy, Seznam::Herci, Seznam::Knihy, Seznam::Autori, Seznam::Kontakty, Seznam::Pujceni, Seznam::Rezervace};

TFormNastaveniRychlehoFiltru::TFormNastaveniRychlehoFiltru(ListViews &views, QWidget *owner)
    : QDialog(owner), m_views(views)
{
    setObjectName(QStringLiteral("FormNastaveniRychlehoFiltru"));
    PageControl = named<QTabWidget>(this, "PageControl1");
    TabSheetNastaveniRychlehoFiltru = DialogHelpers::addPage(PageControl, "TabSheetNastaveniRychlehoFiltru");
    auto *grid = new QGridLayout(TabSheetNastaveniRychlehoFiltru);
    LabelFiltrovatPodle = named<QLabel>(TabSheetNastaveniRychlehoFiltru, "LabelFiltrovatPodle");
    grid->addWidget(LabelFiltrovatPodle, 0, 0, 1, 2);
    for (int i = 0; i < PocetSeznamu; ++i) {
        // The list's key ends up in the object names, and Preloz uses the label's object name to
        // find its text. Changing the name here therefore loses the translation.
        const QString g = QLatin1String(Popis(Poradi[i]).klic);
        TextItem[i] = new QLabel(TabSheetNastaveniRychlehoFiltru);
        TextItem[i]->setObjectName(QStringLiteral("TextItem") + g);
        ComboBoxItem[i] = new QComboBox(TabSheetNastaveniRychlehoFiltru);
        ComboBoxItem[i]->setObjectName(QStringLiteral("ComboBoxItem") + g);
        ComboBoxItem[i]->setMinimumWidth(220);
        TextItem[i]->setBuddy(ComboBoxItem[i]);
        // Row 0 holds the heading across both columns, so list i sits in row i + 1.
        grid->addWidget(TextItem[i], i + 1, 0);
        grid->addWidget(ComboBoxItem[i], i + 1, 1);
    }
    grid->setColumnStretch(1, 1);
    // The empty row below the last list takes up spare height and keeps the others together.
    grid->setRowStretch(PocetSeznamu + 1, 1);
    ButtonUlozit = named<QPushButton>(this, "ButtonUlozit");
    ButtonStorno = named<QPushButton>(this, "ButtonStorno");
    ButtonUlozit->setDefault(true);
    DialogHelpers::layOut(this, PageControl, nullptr, {ButtonUlozit, ButtonStorno});
    connect(ButtonUlozit, &QPushButton::clicked, this, &TFormNastaveniRychlehoFiltru::ButtonUlozitClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormNastaveniRychlehoFiltru::ButtonStornoClick);
}

// Null for a list that is not in Poradi.
QComboBox *TFormNastaveniRychlehoFiltru::ComboBoxItemPro(Seznam s) const
{
    for (int i = 0; i < PocetSeznamu; ++i)
        if (Poradi[i] == s)
            return ComboBoxItem[i];
    return nullptr;
}

void TFormNastaveniRychlehoFiltru::Preloz()
{
    const QString sekce = QStringLiteral("FORMNASTAVENIRYCHLEHOFILTRU");
    auto t = [&sekce](const QString &key) { return Texty::text(sekce, key); };
    setWindowTitle(t(QStringLiteral("FormNastaveniRychlehoFiltru")));
    PageControl->setTabText(0, t(QStringLiteral("FormNastaveniRychlehoFiltru")));
    LabelFiltrovatPodle->setText(t(QStringLiteral("LabelFiltrovatPodle")));
    for (QLabel *l : TextItem)
        l->setText(t(l->objectName()));
    for (QPushButton *b : {ButtonUlozit, ButtonStorno})
        b->setText(t(b->objectName()));
    // Done after the texts are set, because their length decides the size that is then fixed.
    setFixedSize(sizeHint());
}

void TFormNastaveniRychlehoFiltru::FormActivate()
{
    for (int i = 0; i < PocetSeznamu; ++i) {
        const Seznam s = Poradi[i];
        QComboBox *c = ComboBoxItem[i];
        // The boxes are filled anew on each call, which drops a choice that was not saved.
        c->clear();
        const QStringList titulky = m_views.TitulkySloupcu(s);
        c->addItems(titulky);
        QString titulek;
        // Fields are compared without regard to case. There is no early exit, so if several
        // columns match, the last one gives the caption.
        for (const SloupecMrizky &sl : m_views.Mrizka(s)->sloupce())
            if (sl.pole.compare(StavDotazu[s].SloupecFiltru, Qt::CaseInsensitive) == 0)
                titulek = sl.titulek;
        // No match gives -1, which leaves the box without a selection; saving then keeps the
        // stored field.
        c->setCurrentIndex(titulek.isEmpty() ? -1 : int(titulky.indexOf(titulek)));
    }
}

void TFormNastaveniRychlehoFiltru::ButtonUlozitClick()
{
    IniFile ini(Program::SouborNastaveni);
    for (int i = 0; i < PocetSeznamu; ++i) {
        const Seznam s = Poradi[i];
        // Starts from the stored field, so a box without a selection, or a caption that no column
        // has, changes nothing.
        QString pole = StavDotazu[s].SloupecFiltru;
        if (ComboBoxItem[i]->currentIndex() >= 0)
            for (const SloupecMrizky &sl : m_views.Mrizka(s)->sloupce())
                if (sl.titulek == ComboBoxItem[i]->currentText())
                    pole = sl.pole;
        // A column the table lacks is neither taken nor written.
        ZmenitNastaveni(ini, Nastaveni, StavDotazu, QStringLiteral("RychlyFiltr") + QLatin1String(Popis(s).klic), pole);
    }
    // The file is written once, after all lists have been handled. If that fails, the dialog stays
    // open with the choices still in the boxes, and the user can try again or cancel.
    if (!ini.UpdateFile()) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::NastaveniNelzeUlozit(ini.fileName(), ini.errorString()));
        return;
    }
    accept();
}

void TFormNastaveniRychlehoFiltru::ButtonStornoClick()
{
    // The choices live only in the boxes until saving, so there is nothing to restore.
    reject();
}
