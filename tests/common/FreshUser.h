#pragma once
// A user who has never run the program: an empty home with a documents folder, an empty
// settings folder, the program-wide settings at their defaults and no catalogue open.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "database/Databaze.h"
#include "platform/DateHelper.h"
#include "platform/IniFile.h"
#include "settings/Nastaveni.h"

struct FreshUser {
    QTemporaryDir root;

    FreshUser()
    {
        for (const char *sub : {"home/Documents", "config"})
            QDir().mkpath(root.filePath(QLatin1String(sub)));
        qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
        DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
        Nastaveni = NastaveniProgramu();
        Databaze::CestaDatabaze.clear();
        Databaze::AdresarObrazku.clear();
    }

    QString path(const QString &relative) const { return root.filePath(relative); }
    QString documents() const { return root.filePath(QStringLiteral("home/Documents/")); }
    QString settingsFile() const { return root.filePath(QStringLiteral("config/Vemdo/Tabulon/Settings.ini")); }
    // Writes one key of section SETTINGS of the user's settings file.
    void writeSetting(const QString &key, const QString &value) const
    {
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        IniFile ini(settingsFile());
        ini.WriteString(QStringLiteral("SETTINGS"), key, value);
        ASSERT_TRUE(ini.UpdateFile());
    }
};
