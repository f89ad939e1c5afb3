#pragma once
// The edit of a memo (a description, notes, a life story): any text a catalogue holds opens and
// closes at once. The toolkit lays out a line by looking ahead to its next break opportunity, so
// a line holding one word of a million characters would take minutes; a memo with such a word
// wraps anywhere instead, and its long paragraphs keep their shaped glyphs between layouts.
#include <QPlainTextEdit>

class MemoEdit : public QPlainTextEdit {
public:
    explicit MemoEdit(QWidget *parent = nullptr);

    // Gives a memo its text; a MemoEdit chooses its wrapping first, since the toolkit lays the
    // text out while it sets it.
    static void setText(QPlainTextEdit *memo, const QString &text);

    // Words longer than this wrap the memo anywhere.
    static constexpr int LongestWord = 1000;

private:
    void contentsChanged(int from, int added);
};
