#pragma once
// What Python's email package reads from a mail message (tests/common/mime_summary.py).
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "common/TestEnv.h"

// With `attachmentsTo` set, each attachment is also written into that folder under its name.
inline QJsonObject MimeSummary(const QByteArray &raw, const QString &attachmentsTo = {})
{
    QStringList args{TestEnv::sourceDir() + QStringLiteral("/tests/common/mime_summary.py")};
    if (!attachmentsTo.isEmpty())
        args << attachmentsTo;
    QProcess p;
    p.start(QStringLiteral("python3"), args);
    p.write(raw);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
