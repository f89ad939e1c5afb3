#pragma once
// An open catalogue with the Czech texts, every question answered by the test, and the
// code-list form driven through its test hook.
#include "common/CatalogueFixture.h"
#include "common/TaskDialogRecorder.h"
#include "database/uDM.h"
#include "editing/uCiselnik.h"
#include "settings/Nastaveni.h"
#include "platform/DateHelper.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

struct CodeListFixture : ::testing::Test {
    std::unique_ptr<CatalogueFixture> f;
    std::unique_ptr<TaskDialogRecorder> dialogs;

    void SetUp() override
    {
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
        DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
        f = std::make_unique<CatalogueFixture>();
        f->open();
        dialogs = std::make_unique<TaskDialogRecorder>();
        Ciselnik::RezimCiselniku.clear();
        Ciselnik::RazeniCiselniku = {};
        Ciselnik::StavHledani = 0;
    }
    void TearDown() override
    {
        CodeListTest::clearHook();
        dialogs.reset();
        f.reset();
    }

    // Replaces the rows of a code list.
    void setList(const QString &name, const QStringList &values)
    {
        QStringList sql{QStringLiteral("DELETE FROM Ciselnik_") + name};
        for (const QString &v : values)
            sql << QStringLiteral("INSERT INTO Ciselnik_%1 (%1) VALUES (\"%2\")").arg(name, v);
        CatalogueFixture::exec(f->path, sql);
    }
    // The values of a code list in stored order.
    QStringList list(const QString &name) const
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT %1 FROM Ciselnik_%1 ORDER BY Id_radku").arg(name));
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        return out;
    }
    // The values of the form's query in its order.
    static QStringList shown(TFormCiselnik &form)
    {
        db::Query &q = form.query();
        QStringList out;
        for (int r = 0; r < q.RecordCount(); ++r)
            out << q.displayText(r, q.FieldByName(Ciselnik::NazevCiselniku).Index());
        return out;
    }
    static QString current(TFormCiselnik &form)
    {
        return form.query().FieldByName(Ciselnik::NazevCiselniku).AsString();
    }
    static void moveTo(TFormCiselnik &form, const QString &value)
    {
        ASSERT_TRUE(form.query().Locate(Ciselnik::NazevCiselniku, value)) << value.toStdString();
    }
    // Opens the form on `name` for a field holding `text`; `body` plays the user.
    QString pick(const QString &name, const QString &text, const std::function<void(TFormCiselnik &)> &body,
                 bool single = false)
    {
        int calls = 0;
        CodeListTest::setHook([&](TFormCiselnik &form) {
            ++calls;
            EXPECT_EQ(FormCiselnik, &form);
            body(form);
        });
        const QString result = VybratZCiselniku(nullptr, name, single, QStringLiteral("Žánr"), text);
        CodeListTest::clearHook();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(FormCiselnik, nullptr);
        EXPECT_FALSE(Ciselnik::CiselnikOtevren);
        return result;
    }
};
