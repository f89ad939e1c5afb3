#pragma once
// A catalogue open in DM, the Czech texts and scripted answers for the task dialogs.
#include <QMap>
#include <deque>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/TestEnv.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "platform/TaskDialog.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"

class LendingWindowsTest : public ::testing::Test {
protected:
    FreshUser user;
    CatalogueFixture cat;
    std::deque<int> answers;   // next answers; TaskOk when none is left
    QList<TaskDialogRequest> asked;

    void SetUp() override
    {
        Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
        StavDotazu = TStavDotazu();
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            asked << r;
            if (answers.empty())
                return TaskOk;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        cat.open();
        cat.openEveryList();   // the windows work on lists the user has shown
    }
    void TearDown() override
    {
        TaskDialogTest::clearHook();
        StavDotazu = TStavDotazu();
    }

    // The texts asked since the last call, and forgets them.
    QStringList takeAsked()
    {
        QStringList t;
        for (const auto &r : asked)
            t << r.text;
        asked.clear();
        return t;
    }
    static QString str(const char16_t *key) { return Texty::str(key); }

    static void exec(const QString &sql) { DM->ADOConnectionDatabaze.Execute(sql); }
    static int count(const QString &table, const QString &where = {})
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT Count(*) AS n FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where));
        q.Open();
        return q.Fields(0).AsInteger();
    }
    // Every column of the first row that `where` selects, as text ("<null>" for none).
    static QMap<QString, QString> row(const QString &table, const QString &where)
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where));
        q.Open();
        QMap<QString, QString> m;
        if (q.IsEmpty())
            return m;
        for (int i = 0; i < q.FieldCount(); ++i) {
            db::Field &f = q.Fields(i);
            m.insert(f.FieldName(), f.IsNull() ? QStringLiteral("<null>") : f.AsString());
        }
        return m;
    }
    // Re-runs a list of DM with its query state, as the main window shows it.
    static void showList(db::Query &q, Seznam s)
    {
        q.Close();
        q.setSQL(SestavitDotaz(s));
        q.Open();
    }
};
