#pragma once
#include "platform/DateHelper.h"
#include "platform/db/Command.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh catalogue file in a temporary folder, Czech locale pinned.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DateHelper::setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Filmy.mdb"));
        db::Connection::CreateDatabase(connString());
        conn.setConnectionString(connString());
        conn.Open();
    }
    QString connString() const
    {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QStringLiteral(";Persist Security Info=False");
    }
    void exec(const QString &sql) { conn.Execute(sql); }
    // Opens a query on the fixture's connection.
    std::unique_ptr<db::Query> open(const QString &sql)
    {
        auto q = std::make_unique<db::Query>(&conn);
        q->setSQL(sql);
        q->Open();
        return q;
    }
    // The first column of the first row as text.
    QString scalar(const QString &sql)
    {
        auto q = open(sql);
        return q->Fields(0).AsString();
    }

    QTemporaryDir dir;
    QString path;
    db::Connection conn;
};
