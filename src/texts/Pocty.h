#pragma once
// Counted words. A text of the language file gives the forms of a word that stands beside a
// number as "{%N:form|form|...}", N being the place its number fills; each such choice becomes
// the form for that number. The count of forms says how the language picks:
//   one form:    it, whatever the number;
//   two forms:   1 / any other number (English: "{%1:day|days}");
//   three forms: 1 / 2 to 4 / any other number (Czech: "{%1:den|dny|dní}").
// A text without a choice stays as it is; the places themselves are filled afterwards with arg().
#include <QString>
#include <QStringView>
#include <initializer_list>

namespace Texty {

struct Pocet {
    int misto;        // N of the place %N
    qint64 hodnota;   // the number that fills it
};
// The index of the form a number takes among `tvaru` forms.
int TvarPoctu(qint64 hodnota, int tvaru);
QString Tvary(const QString &text, std::initializer_list<Pocet> pocty);
// The entry's text with its counted words in their forms (arg() still fills the places).
QString pocty(QStringView section, QStringView key, std::initializer_list<Pocet> p);
// A message of STRINGS whose one number fills %1, filled.
QString strPocet(QStringView key, qint64 n);

}
