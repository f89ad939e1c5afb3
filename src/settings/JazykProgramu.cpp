/*
 * Switches the program's language: the settings take the chosen file first, because the path
 * loaded into the text table is built from them, and the window then redraws from that table.
 */
#include "settings/JazykProgramu.h"

#include "mainwindow/uMainForm.h"
#include "platform/Paths.h"
#include "settings/Nastaveni.h"
#include "settings/SettingsPages.h"
#include "texts/Texty.h"

QString PrepnoutJazyk(const QString &displayName, TmainForm *hlavni)
{
    // Taken before the reload; it remains the result when no file matches.
    QString autor = Texty::Autor();
    const QList<SettingsPages::LanguageFile> soubory =
        SettingsPages::languageFiles(Paths::programDir() + QStringLiteral("Languages/"));
    if (const SettingsPages::LanguageFile *f = SettingsPages::findLanguage(soubory, displayName)) {
        Nastaveni.LanguageFile = f->file;
        Nastaveni.LanguageName = f->name;
        autor = f->author;
    }
    const QString soubor = Texty::languageFilePath(Nastaveni.LanguageFile);
    Texty::NacistJazyk(soubor);
    if (hlavni) {
        hlavni->Preloz();
        hlavni->VytvoritRychlyFiltr(soubor);
        hlavni->NaplnitSeznamRozlozeni(TmainForm::AutomatickeRozlozeni());
    }
    return autor;
}
