#pragma once
// A catalogue open in DM, the Czech texts and scripted answers for the task dialogs.
#include <QFile>
#include <QMap>
#include <deque>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/TestEnv.h"
#include "database/uDM.h"
#include "database/Editace.h"
#include "editing/ZaznamEditace.h"
#include "platform/TaskDialog.h"
#include "database/StavDotazu.h"
#include "texts/Texty.h"

class EditingTest : public ::testing::Test {
protected:
    FreshUser user;
    CatalogueFixture cat;
    std::deque<int> answers;             // next answers; TaskOk when none is left
    QList<TaskDialogRequest> asked;
    QList<std::pair<QString, QString>> codeLists;

    void SetUp() override
    {
        Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
        StavDotazu = TStavDotazu();
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            asked << r;
            if (answers.empty()) return TaskOk;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        Zaznam::DoplnitCiselnikHook = [this](const QString &n, const QString &t) { codeLists.append({n, t}); };
        cat.open();
        cat.openEveryList();   // the records are worked on as units, whatever tab shows
    }
    void TearDown() override
    {
        TaskDialogTest::clearHook();
        Zaznam::DoplnitCiselnikHook = nullptr;
        StavDotazu = TStavDotazu();
    }

    // Every column of a row as text (covers as their bytes' size and a hash).
    static QMap<QString, QString> row(const QString &table, qint64 id)
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE Id_radku = :id").arg(table));
        q.ParamByName(QStringLiteral("id")).Value = id;
        q.Open();
        QMap<QString, QString> m;
        if (q.IsEmpty()) return m;
        for (int i = 0; i < q.FieldCount(); ++i) {
            db::Field &f = q.Fields(i);
            m.insert(f.FieldName(), f.IsNull() ? QStringLiteral("<null>")
                                    : f.IsBlob() ? QString::number(qHash(f.AsBytes()))
                                                 : f.AsString());
        }
        return m;
    }
    static int count(const QString &table)
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT Count(*) AS n FROM %1").arg(table));
        q.Open();
        return q.Fields(0).AsInteger();
    }
    static void exec(const QString &sql) { DM->ADOConnectionDatabaze.Execute(sql); }
    // Moves the list query to the row with that id.
    static void gotoRow(db::Query &q, qint64 id) { ASSERT_TRUE(q.Locate(QStringLiteral("Id_radku"), id)); }
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static ObrazekObalu pngCover(QColor c = Qt::red)
    {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(c);
        return UlozitObrazek(img, DruhObrazku::Png);
    }
};
