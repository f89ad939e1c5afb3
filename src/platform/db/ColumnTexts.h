#pragma once
// A list's values as its grid shows them, read for writing out as text.
#include <QByteArrayView>
#include <QList>
#include <functional>

namespace db {

class Query;

// The pass of Query::ReadColumns giving each value as displayText shows it, in UTF-8:
// `texts[i]` for cols[i], valid until `row` returns. Texts are not converted on the way;
// blob columns give "". Throws DbError for a column the query lacks.
void ReadColumnTexts(const Query &q, const QList<int> &cols,
                     const std::function<void(int row, const QByteArrayView *texts)> &row);

} // namespace db
