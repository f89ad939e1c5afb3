#pragma once
// The shared Jet fixtures: named by the environment in CI; beside the tree otherwise.
#include <QFile>
#include <QString>

inline QString jetFixtures()
{
    const QByteArray env = qgetenv("TABULON_JET_FIXTURES");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QStringLiteral(TABULON_SOURCE_DIR "/../shared/fixtures/jet");
}

// The fixture's path; empty when there are no fixtures here and none were asked for.
inline QString jetFixture(const char *name)
{
    const QString path = jetFixtures() + QLatin1Char('/') + QLatin1String(name);
    if (!QFile::exists(path) && qEnvironmentVariableIsEmpty("TABULON_JET_FIXTURES"))
        return {};
    return path;
}

#define REQUIRE_FIXTURE(var, name)                                                                                  \
    const QString var = jetFixture(name);                                                                           \
    if (var.isEmpty()) GTEST_SKIP() << "no Jet fixtures here (TABULON_JET_FIXTURES unset)";                         \
    ASSERT_TRUE(QFile::exists(var)) << var.toStdString()
