/*
 * Adds a translator that answers one Qt context by looking the same text up in another, at the
 * moment of each request.
 */
#include "mainwindow/PrekladQt.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

class DoplnekPrekladu : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        // "Folder", "File", "%1 File", "Drive", "Shortcut": the file dialog's type column.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        // This lookup passes through this translator too, but the context test above ends it
        // there, so it can't recurse.
        const QString t = QCoreApplication::translate("QFileDialog", sourceText, disambiguation, n);
        // An untranslated text comes back unchanged; the null string then lets Qt go on to other
        // translators.
        return t == QLatin1String(sourceText) ? QString() : t;
    }
};

} // namespace

void DoplnitPrekladQt()
{
    static DoplnekPrekladu *doplnek = nullptr;
    if (doplnek || !QCoreApplication::instance())
        return;
    doplnek = new DoplnekPrekladu(QCoreApplication::instance());
    QCoreApplication::installTranslator(doplnek);
}
