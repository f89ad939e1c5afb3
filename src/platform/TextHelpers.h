#pragma once
#include <QColor>
#include <QString>

QString NahraditVse(const QString &text, const QString &what, const QString &with);
QString OdstranitDiakritiku(const QString &text);
// Every apostrophe and double quote becomes the acute accent "´" (texts stored in records).
QString NahraditUvozovky(const QString &text);
bool HexNaBarvu(const QString &hex, QColor &color);  // false for a bad text
QString BarvaNaHex(const QColor &color);             // "RRGGBB", upper case
// The two forbidden sets: file names (" * / : < > ? \ |) and catalogue
// names (" ' + / ; < = > [ \ ] |). Characters above code 255 are always allowed.
enum class SadaZnaku { JmenoSouboru, JmenoKatalogu };
bool PlatnyNazev(const QString &name, SadaZnaku sada = SadaZnaku::JmenoSouboru);
QString OdstranZakazaneZnaky(const QString &name, SadaZnaku sada = SadaZnaku::JmenoSouboru);
