#pragma once
// Adding values to a code list of the open catalogue: the table "Ciselnik_" + name whose
// value column is the name itself (the person lists Ciselnik_Hlavni_role and Ciselnik_Autor
// included).
#include <QString>
#include <QStringList>

namespace db { class Connection; }

// A field's text as values: a piece at every ",", trimmed of blanks and control characters
// at both ends; empty pieces are kept ("a,,b" gives three), and what follows the last comma
// counts only when it is not empty before trimming ("a," gives one piece, "a, " two).
QStringList splitValues(const QString &text);

// The code-list connection of DM, connected to the open catalogue. Throws db::DbError when
// no catalogue is open.
db::Connection &codeListConnection();

// Adds each value that no row of the list holds yet, in order. A value is taken trimmed,
// with apostrophes and double quotes turned into "´"; an empty value is skipped; a row holds
// it when its own trimmed value is equal under the catalogue's text comparison (letter case
// ignored, accents not). One transaction: on any failure nothing of the call stays and the
// error is thrown (db::DbError). Returns the values added.
QStringList addCodeListValues(const QString &name, const QStringList &values);

// The comma-separated values of `values` added by addCodeListValues. An empty text does
// nothing at all, not even connect.
QStringList DoplnitCiselnik(const QString &name, const QString &values);
