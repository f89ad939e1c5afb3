#include "widgets/MemoEdit.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// A paragraph this long spans more than one of the toolkit's text items.
constexpr int LongParagraph = 4096;

QTextOption::WrapMode wrapFor(bool longWord)
{
    return longWord ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

bool hasLongWord(const QString &text)
{
    if (text.size() <= MemoEdit::LongestWord)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype previous = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - previous > MemoEdit::LongestWord)
            return true;
        previous = at;
    }
    return false;
}

}  // namespace

MemoEdit::MemoEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    // The document tells of a change before it lays the change out: the wrapping is chosen first.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { contentsChanged(from, added); });
}

void MemoEdit::setText(QPlainTextEdit *memo, const QString &text)
{
    if (auto *m = dynamic_cast<MemoEdit *>(memo)) {
        // Emptied first: the toolkit lays a long paragraph replaced in place out line by line
        // against its previous layout, which costs minutes for a million letters.
        m->clear();
        m->setWordWrapMode(wrapFor(hasLongWord(text)));
    }
    memo->setPlainText(text);
}

void MemoEdit::contentsChanged(int from, int added)
{
    QTextDocument *doc = document();
    // A text set anew is judged whole and may wrap at words again; an edit only ever adds a long word.
    const bool whole = from == 0 && added >= doc->characterCount() - 1;
    const QTextBlock last = doc->findBlock(from + added);
    bool longWord = false;
    for (QTextBlock b = whole ? doc->firstBlock() : doc->findBlock(from); b.isValid(); b = b.next()) {
        if (b.length() > LongParagraph && b.layout())
            b.layout()->setCacheEnabled(true);
        longWord = longWord || hasLongWord(b.text());
        if (!whole && b == last)
            break;
    }
    const QTextOption::WrapMode wrap = wrapFor(longWord);
    if (wrap != wordWrapMode() && (whole || longWord))
        setWordWrapMode(wrap);
}
