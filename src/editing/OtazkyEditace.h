#pragma once
// What every record window asks and shows when it is left or saved: the unsaved-changes
// question and the required-fields warning with its marked fields.
#include <initializer_list>

class QWidget;

namespace OtazkyEditace {

// The unsaved-changes question: 100 save, 101 discard, anything else (closed) stays.
int UlozitZmeny(QWidget *okno);
// The required-fields warning, then the fields marked with the selection colour.
void ChybiPovinne(QWidget *okno, std::initializer_list<QWidget *> pole);
// The fields back in the window's colour.
void ZrusitOznaceni(std::initializer_list<QWidget *> pole);

}
