/*
 * Builds the save question and the required-fields warning from translated texts, and marks fields
 * by overriding the base colour of their palette until ZrusitOznaceni drops the override.
 */
#include "editing/OtazkyEditace.h"

#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include <QPalette>
#include <QWidget>

namespace OtazkyEditace {

int UlozitZmeny(QWidget *okno)
{
    TaskDialogRequest r;
    r.title = Texty::str(u"sDotaz");
    r.text = Texty::str(u"sUlozitZmeny");
    r.icon = TaskIcon::Question;
    r.buttons = {{100, Texty::str(u"sAno"), {}}, {101, Texty::str(u"sNe"), {}}};
    // The preselected answer is 101, so confirming without choosing does not save.
    r.defaultButton = 101;
    return TaskDialog(okno, r);
}

void ChybiPovinne(QWidget *okno, std::initializer_list<QWidget *> pole)
{
    TaskMessage(okno, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(u"sNejsouVyplnenePovinnePolozky"));
    for (QWidget *w : pole) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, Nastaveni.clVyber);
        w->setPalette(p);
    }
}

void ZrusitOznaceni(std::initializer_list<QWidget *> pole)
{
    // A default palette carries no colours of its own, so the field inherits them again.
    for (QWidget *w : pole)
        w->setPalette(QPalette());
}

}
