/*
 * Gives report tests a fresh database file in a temporary folder, a connection opened on it and a
 * fixed British locale. A test fills tables through exec or films, hands a query from open to a
 * report, and reads the exported PDF back through pdfText. The queries are built on the fixture's
 * connection, so they must not outlive it.
 */
#pragma once
// Lists in a catalogue file of their own and the text of PDF pages as poppler reads it.
#include "platform/DateHelper.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ReportTest : public ::testing::Test {
public:
    static QImage solid(const QColor &c, int w = 40, int h = 60)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(c);
        return img;
    }

protected:
    void SetUp() override
    {
        DateHelper::setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        ASSERT_TRUE(dir.isValid());
        const QString cs = QStringLiteral("Data Source=") + dir.filePath(QStringLiteral("Filmy.mdb"));
        db::Connection::CreateDatabase(cs);
        conn.setConnectionString(cs);
        conn.Open();
    }
    // The locale outlives the test, so the default one is put back for whatever runs next.
    void TearDown() override { DateHelper::setLocale(QLocale()); }

    void exec(const QString &sql) { conn.Execute(sql); }
    std::unique_ptr<db::Query> open(const QString &sql)
    {
        auto q = std::make_unique<db::Query>(&conn);
        q->setSQL(sql);
        q->Open();
        return q;
    }
    // Films "Film 01" .. "Film nn", every third one lent.
    void films(int count)
    {
        exec(QStringLiteral("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(100), Pujceno YESNO)"));
        for (int i = 1; i <= count; ++i)
            exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Pujceno) VALUES ('Film %1', %2)")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(i % 3 == 0 ? QStringLiteral("True") : QStringLiteral("False")));
    }
    // pdftotext of one page (from 1), or of all when page is 0.
    static QString pdfText(const QString &pdf, int page = 0)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // ASSERT cannot be used in a function that returns a value.
        EXPECT_FALSE(tool.isEmpty()) << "poppler-utils";
        QStringList args{QStringLiteral("-layout")};
        if (page)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        // The dash sends the text to standard output, where it is read below.
        args << pdf << QStringLiteral("-");
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Declared before the connection, so the connection is destroyed first and the folder removed
    // after it.
    QTemporaryDir dir;
    db::Connection conn;
};
