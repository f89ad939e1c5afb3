// Qt's own dialogs speak the program's language, also where Qt's translation lacks a text.
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "mainwindow/PrekladQt.h"
#include "texts/Texty.h"

namespace {

// The type column of the file dialog's row for `name`, as the dialog shows it.
QString typeShown(const QString &folder, const QString &name)
{
    QFileDialog d(nullptr, QString(), folder);
    // A native dialog has no Qt child widgets, so the search for the tree below would find
    // nothing.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setViewMode(QFileDialog::Detail);
    d.show();
    auto *tree = d.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!tree)
        return QStringLiteral("<no list>");
    QString type;
    // The dialog's model reads the folder in the background, so the row may be missing at first.
    // The loop polls for up to 100 rounds of 20 ms, about two seconds, and an entry that does not
    // turn up gives an empty string.
    for (int i = 0; i < 100 && type.isEmpty(); ++i) {
        QTest::qWait(20);
        const QAbstractItemModel *m = tree->model();
        for (int r = 0; r < m->rowCount(tree->rootIndex()); ++r)
            if (m->index(r, 0, tree->rootIndex()).data().toString() == name)
                type = m->index(r, 2, tree->rootIndex()).data().toString();
    }
    return type;
}

} // namespace

TEST(QtTexts, TheFileDialogNamesAFolderInTheProgramsLanguage)
{
    DoplnitPrekladQt();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Obaly")));
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    EXPECT_EQ(typeShown(dir.path(), QStringLiteral("Obaly")), QStringLiteral("Složka"));
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
    EXPECT_EQ(typeShown(dir.path(), QStringLiteral("Obaly")), QStringLiteral("Folder"));
    // The loaded language is shared by the whole process, so Czech is put back for tests that run
    // later.
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
}
