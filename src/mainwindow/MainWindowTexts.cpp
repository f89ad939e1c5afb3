/*
 * Ties the main window's controls and grid columns to entries of the language texts, each named by
 * a section and a key. Controls go through one fixed list that holds keys and no finished texts,
 * so whoever walks it must look up each text. Grid columns are resolved on request: the grid name
 * selects the section, the column name is turned into a key, and the text is then fetched. A table
 * header may instead show the user's own name for a custom field, taken from the settings passed
 * in. Slide captions use the same sections and keys but skip those own names.
 */
#include "mainwindow/MainWindowTexts.h"

#include <QList>

#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace MainWindowTexts {

namespace {
// Covers the regular case, where the control's name is also its key, so the same string is stored
// twice. A control whose key differs has to be appended by hand in build instead. The hint flag
// applies to the whole group, so controls that differ in it need separate calls.
void add(QList<Text> &list, const char *section, std::initializer_list<const char *> controls, bool hint = false)
{
    for (const char *c : controls)
        list.append({c, section, c, hint, true});
}

// Reads no settings and no language text, only literals, so the result is the same on every run
// and can be kept for good. The regular groups come first, then the single entries and the pair
// tables whose keys differ from the control names.
QList<Text> build()
{
    QList<Text> t;
    add(t, "MENU", {"mSoubor", "mKarta", "mTema", "mZobrazit", "mPanel", "mPanelyNastroju", "mCiselniky",
                    "mKonfigurace", "mDatabaze", "mOaplikaci", "mCiselnikFilmy", "mCiselnikKnihy", "mCiselnikCD"});
    // The one group added with the hint flag set; the menu, form and statistics groups leave it at
    // false.
    add(t, "AKCE",
        {"aKonec", "aNovaPolozka", "aUpravitZaznam", "aSmazatZaznam", "aKartaUlozitZaznam", "aKartaNacistZaznam",
         "aKartaUlozitVse", "aKartaNacistVse", "aTisk", "aZrusitFiltr", "aNastaveniFiltru", "aTabulka",
         "aPodrobnosti", "aNastaveniProgramu", "aWizard", "aTBHledej", "aTBHledejDalsi", "aSQLEdit", "aSQL",
         "aSQLZrusit", "aSQLUlozitDotaz", "aSQLSmazatDotaz", "aCustomize", "amHledej", "aVytvoritNovouDatabazi",
         "aOtevritDatabazi", "aZavritDatabazi", "aFiltr", "aZrusit", "aPujcitVratit", "aRezervace", "aOAplikaci",
         "aUlozitRozlozeni", "aImportDatabaze", "aSmazatRozlozeni", "aZobrazitSkrytSloupce", "aZmenaVzhledu",
         "aNastavitStejnouSirkuSloupcu", "aVynulovatVlastniPocitadlo", "aUlozitJakoNovouPolozku",
         "aExportDatabaze", "aAktualizace", "aZalohovatDatabazi", "aStatistiky", "aPrecislovatDatabazi",
         "aInformovatONovinkach", "aOptimalizovatDatabazi", "aMiniatury", "aPodrobnyFiltr",
         "aZrusitPodrobnyFiltr", "aPujcovne", "aTrzba", "aSmazatVse", "aZobrazitFiltr", "aRazeniDatabaze",
         "aSmazatPriznak", "aPDF", "aHTML", "aZpet", "aVpred", "aStop", "aRefresh"},
        true);
    add(t, "MAINFORM",
        {"tbHledej", "tbSQL", "tbRychlyFiltr", "tbFunkce", "tbPodrobnyFiltr", "tbMenu", "tbRozlozeni", "tbPriznak",
         "tbMainFormNavigace", "tbMainFormEditNavigace", "tbMainFormNavigaceKnihy", "tbMainFormEditNavigaceKnihy",
         "tbMainFormNavigaceHudba", "tbMainFormEditNavigaceHudba", "tbMainFormDetail", "tbMainFormDetailKnihy",
         "tbPriznakMetodaAND", "tbPriznakMetodaOR", "tbHledejText", "tbRozlozeniText", "TabSheetFilmy",
         "TabSheetKnihy", "TabSheetCD", "TabSheetDatabaze", "TabSheetDetail", "TabSheetHerci",
         "TabSheetPrezentaceFilmu", "TabSheetPujceni", "TabSheetRezervace", "TabSheetKontakty",
         "TabSheetDetailKnihy", "TabSheetAutori", "LabelItemZobrazeni", "StatusBarLabelItemDatabaze",
         "StatusBarLabelItemDatabazeKontakty", "StatusBarLabelItemDatabazeCiselnik", "dpFiltr", "dpStatistika",
         "dpNavigace", "dpNahled", "dpPoznamky"});
    add(t, "DPSTATISTIKA",
        {"LabelPocetFilmu", "LabelPocetDisku", "LabelPocetHercu", "LabelPocetKontaktu", "LabelPocetRezervaci",
         "LabelPujcenoPolozek", "LabelPosledniZaznamZalozen", "LabelPosledniZaloha", "LabelPocetPujceni",
         "LabelPocetZobrazenychUdaju", "LabelPocetKnih", "LabelPocetAutoru", "LabelPosledniZaznamZalozenKnihy"});

    // Exceptions: controls whose key is not their own name.
    t.append({"mainForm", "STRINGS", "sTitulek"});
    // The three menu items reuse the keys of the tabs they belong to, which the MAINFORM group
    // above also lists, so a menu item and its tab take the same text.
    t.append({"mTabSheetKontakty", "MAINFORM", "TabSheetKontakty"});
    t.append({"mTabSheetPujceni", "MAINFORM", "TabSheetPujceni"});
    t.append({"mTabSheetRezervace", "MAINFORM", "TabSheetRezervace"});
    t.append({"mSmazatZaznam", "AKCE", "aSmazatZaznam"});
    // All five popup items share one key: a change to sTabulka in the language texts shows in each
    // of them.
    for (const char *c : {"pMenuDBGridDatabazeTabulka", "pMenuDBGridKontaktyTabulka", "pMenuDBGridPujceniTabulka",
                          "pMenuDBGridRezervaceTabulka", "pMenuDBGridKnihyTabulka"})
        t.append({c, "STRINGS", "sTabulka"});
    // This entry and the next pass false as the last value, where add passes true. They are
    // written out for that reason alone, since their key equals their name.
    t.append({"aUlozitFiltr", "AKCE", "aUlozitFiltr", true, false});
    t.append({"aSmazatFiltr", "AKCE", "aSmazatFiltr", true, false});
    // The key aNavrhar also serves the three popup items below, but only the action asks for the
    // hint.
    t.append({"aSlideDesigner", "AKCE", "aNavrhar", true});
    t.append({"aZobrazitWebVyrobce", "STRINGS", "sWebVyrobce", true});
    for (const char *c : {"pMenuDBGridDatabazeTabulkaNavrhar", "pMenuDBGridDatabazeKnihyTabulkaNavrhar",
                          "pMenuNahledSlideDesigner"})
        t.append({c, "AKCE", "aNavrhar"});
    // The book view commands have no keys of their own and borrow those of the film commands, hint
    // included.
    t.append({"aTabulkaKnihy", "AKCE", "aTabulka", true});
    t.append({"aPodrobnostiKnihy", "AKCE", "aPodrobnosti", true});
    t.append({"aMiniaturyKnihy", "AKCE", "aMiniatury", true});
    // Pairs of control name and key. A toolbar and the view menu item for it both point at the key
    // of the matching menu: tbSoubor and mZobrazitNastrojovaListaSoubor both give mSoubor.
    const char *menuToolbars[][2] = {{"tbSoubor", "mSoubor"},         {"tbZobrazit", "mZobrazit"},
                                     {"tbCiselniky", "mCiselniky"},   {"tbKonfigurace", "mKonfigurace"},
                                     {"tbDatabaze", "mDatabaze"},     {"tbOaplikaci", "mOaplikaci"},
                                     {"tbmCiselniky", "mCiselniky"},
                                     {"mZobrazitNastrojovaListaSoubor", "mSoubor"},
                                     {"mZobrazitNastrojovaListaZobrazit", "mZobrazit"},
                                     {"mZobrazitNastrojovaListaCiselniky", "mCiselniky"},
                                     {"mZobrazitNastrojovaListaKonfigurace", "mKonfigurace"},
                                     {"mZobrazitNastrojovaListaDatabaze", "mDatabaze"},
                                     {"mZobrazitNastrojovaListaOaplikaci", "mOaplikaci"}};
    // The arrays are local, but their elements point to string literals, which live as long as the
    // program, so the pointers stay valid after build returns.
    for (auto &p : menuToolbars)
        t.append({p[0], "MENU", p[1]});
    // The second name is the key exactly as it is to be looked up. Some differ from the control
    // only in letter case, such as TabsheetDatabazeKnihy and tbSQLText, so they must not be evened
    // out to match the first name.
    const char *mainformKeys[][2] = {{"mZobrazitNastrojovaListaHledej", "tbHledej"},
                                     {"mZobrazitNastrojovaListaSQL", "tbSQL"},
                                     {"mZobrazitNastrojovaListaRychlyFiltr", "tbRychlyFiltr"},
                                     {"mZobrazitNastrojovaListaMenu", "tbMenu"},
                                     {"mZobrazitNastrojovaListaLayouts", "tbRozlozeni"},
                                     {"mZobrazitNastrojovaListaFunkce", "tbFunkce"},
                                     {"mZobrazitNastrojovaListaPriznak", "tbPriznak"},
                                     {"mZobrazitPanelFiltr", "dpFiltr"},
                                     {"mZobrazitPanelStatistika", "dpStatistika"},
                                     {"mZobrazitPanelNavigace", "dpNavigace"},
                                     {"mZobrazitPanelNahled", "dpNahled"},
                                     {"mZobrazitPanelPoznamky", "dpPoznamky"},
                                     {"mZobrazitPanelPodrobnyFiltr", "dpPodrobnyFiltr"},
                                     {"TabSheetDatabazeKnihy", "TabsheetDatabazeKnihy"},
                                     {"TabSheetPrezentaceKnihy", "TabSheetPrezentace"},
                                     {"LabelItemZobrazeniKnihy", "LabelItemZobrazeni"},
                                     {"tbSQLtext", "tbSQLText"}};
    for (auto &p : mainformKeys)
        t.append({p[0], "MAINFORM", p[1]});
    // These menu items take the key of the film column they stand for, in the section
    // TitulekSloupce uses for DBGridDatabaze. A user's own name for Vlastni_pole_1 is not
    // considered here.
    const char *filmLists[][2] = {
        {"mFormatVidea", "Format_videa"}, {"mHlavniRole", "Hlavni_role"}, {"mHudba", "Hudba"},
        {"mKamera", "Kamera"},            {"mNamet", "Namet"},            {"mOceneni", "Oceneni"},
        {"mProducent", "Producent"},      {"mRezie", "Rezie"},            {"mScenar", "Scenar"},
        {"mTitulky", "Titulky"},          {"mTypMedia", "Typ_media"},     {"mUmisteni", "Umisteni"},
        {"mVydavatelstvi", "Vydavatelstvi"}, {"mZanr", "Zanr"},           {"mZeme", "Zeme"},
        {"mZvuk", "Zvuk"},                {"mVlastniPole", "Vlastni_pole_1"}};
    for (auto &p : filmLists)
        t.append({p[0], "DBGRIDDATABAZE", p[1]});
    // The same scheme for books: the keys carry the Knihy_ prefix of the book grid's columns and
    // belong to that grid's section.
    const char *bookLists[][2] = {
        {"mAutor", "Knihy_Autor"},           {"mPrekladatel", "Knihy_Prekladatel"},
        {"mIlustrace", "Knihy_Ilustrace"},   {"mAutorObalky", "Knihy_Autor_obalky"},
        {"mPodzanr", "Knihy_Podzanr"},       {"mEdice", "Knihy_Edice"},
        {"mTypPublikace", "Knihy_Typ_publikace"}, {"mSerie", "Knihy_Serie"},
        {"mPoradiVSerii", "Knihy_Poradi_v_serii"}, {"mVydani", "Knihy_Vydani"},
        {"mVazba", "Knihy_Vazba"},           {"mJazyk", "Knihy_Jazyk"},
        {"mJazykOriginalu", "Knihy_Jazyk_originalu"}, {"mNakladatelstvi", "Knihy_Nakladatelstvi"},
        {"mKnizniFond", "Knihy_Knizni_fond"}, {"mVlastniPoleKnihy", "Knihy_Vlastni_pole_1"}};
    for (auto &p : bookLists)
        t.append({p[0], "DBGRIDDATABAZEKNIHY", p[1]});
    return t;
}

// Returns the user's own name for a custom column. An empty result means either that the column is
// not a custom one or that its setting is blank; the caller treats both alike and falls back to
// the language text.
QString vlastniTitulek(const QString &column, const NastaveniProgramu &n)
{
    // The table keeps pointers to members, not values, so it can be static and still give the
    // current setting on each call. A new custom field needs a row here to get its own header.
    static const QList<std::pair<QString, QString NastaveniProgramu::*>> custom = {
        {QStringLiteral("Vlastni_pole_1"), &NastaveniProgramu::VlastniPole1},
        {QStringLiteral("Vlastni_pole_2"), &NastaveniProgramu::VlastniPole2},
        {QStringLiteral("Vlastni_pole_3"), &NastaveniProgramu::VlastniPole3},
        {QStringLiteral("Vlastni_CheckBox"), &NastaveniProgramu::VlastniCheckBox},
        {QStringLiteral("Knihy_Vlastni_pole_1"), &NastaveniProgramu::VlastniPole1Knihy},
        {QStringLiteral("Knihy_Vlastni_pole_2"), &NastaveniProgramu::VlastniPole2Knihy},
        {QStringLiteral("Knihy_Vlastni_pole_3"), &NastaveniProgramu::VlastniPole3Knihy},
        {QStringLiteral("Knihy_Vlastni_pole_4"), &NastaveniProgramu::VlastniPole4Knihy},
        {QStringLiteral("Knihy_Vlastni_pole_5"), &NastaveniProgramu::VlastniPole5Knihy},
        {QStringLiteral("Knihy_Vlastni_pole_6"), &NastaveniProgramu::VlastniPole6Knihy},
        {QStringLiteral("Knihy_Vlastni_CheckBox"), &NastaveniProgramu::VlastniCheckBoxKnihy}};
    for (const auto &[name, member] : custom)
        if (column == name)
            return n.*member;
    return {};
}

// The language key of a column of a grid whose keys are not the column names.
QString klicSloupce(const QString &grid, const QString &column)
{
    if (grid == QLatin1String("DBGridKontakty") && column == QLatin1String("Kontakty_Vlastni_pocitadlo"))
        return QStringLiteral("Vlastni_pocitadlo");
    if (grid == QLatin1String("DBGridHerci")) {
        // Two steps: the grid's prefix is shortened, then one name is exchanged.
        // DBGridHerci_Hlavni_role becomes Herci_Hlavni_role and finally Herci_Herci; other columns
        // stop after the first step.
        QString key = column;
        key.replace(QLatin1String("DBGridHerci_"), QLatin1String("Herci_"));
        return key == QLatin1String("Herci_Hlavni_role") ? QStringLiteral("Herci_Herci") : key;
    }
    // Cuts off a fixed 17 characters without checking what they are, so the columns of this grid
    // must start with DBGridHerciFilmy_. DBGridHerciFilmy_Zanr gives Zanr, a key of the film
    // section.
    if (grid == QLatin1String("DBGridHerciFilmy"))
        return column.mid(int(qstrlen("DBGridHerciFilmy_")));
    if (grid == QLatin1String("GridNahled"))
        return column.mid(int(qstrlen("Column_")));
    if (grid == QLatin1String("GridNahledKnihy")) {
        // The 12 characters of ColumnKnihy_ are dropped and Knihy_ is put in front:
        // ColumnKnihy_Obal gives Knihy_Obal. ISBN is the exception, because its key is spelled
        // Knihy_Isbn.
        const QString field = column.mid(int(qstrlen("ColumnKnihy_")));
        return QStringLiteral("Knihy_") + (field == QLatin1String("ISBN") ? QStringLiteral("Isbn") : field);
    }
    return column;
}
}

// The list is built on the first call and kept until the program ends, so callers may hold the
// reference. As it stores only keys, it does not depend on the language in use.
const QList<Text> &Texty()
{
    static const QList<Text> list = build();
    return list;
}

// Finds the language section of a grid by exact, case-sensitive name. The actors' films and the
// film preview share the film list's section, and the book preview shares the book list's, which
// is why klicSloupce must reduce their column names to that section's keys. An unknown grid gives
// nullopt.
std::optional<QString> SekceMrizky(const QString &grid)
{
    static const QList<std::pair<QString, QString>> sections = {
        {QStringLiteral("DBGridDatabaze"), QStringLiteral("DBGRIDDATABAZE")},
        {QStringLiteral("DBGridDatabazeKnihy"), QStringLiteral("DBGRIDDATABAZEKNIHY")},
        {QStringLiteral("DBGridKontakty"), QStringLiteral("DBGRIDKONTAKTY")},
        {QStringLiteral("DBGridPujceni"), QStringLiteral("DBGRIDPUJCENI")},
        {QStringLiteral("DBGridRezervace"), QStringLiteral("DBGRIDREZERVACE")},
        {QStringLiteral("DBGridAutori"), QStringLiteral("DBGRIDAUTORI")},
        {QStringLiteral("DBGridHerci"), QStringLiteral("DBGRIDHERCI")},
        {QStringLiteral("DBGridHerciFilmy"), QStringLiteral("DBGRIDDATABAZE")},
        {QStringLiteral("GridNahled"), QStringLiteral("DBGRIDDATABAZE")},
        {QStringLiteral("GridNahledKnihy"), QStringLiteral("DBGRIDDATABAZEKNIHY")}};
    for (const auto &[g, s] : sections)
        if (g == grid)
            return s;
    return std::nullopt;
}

// Tries three sources in order: the plain column name when the grid has no section, the user's own
// name for a custom field, then the language text.
QString TitulekSloupce(const QString &grid, const QString &column, const NastaveniProgramu &settings)
{
    const auto section = SekceMrizky(grid);
    if (!section)
        return column;
    // Only the two main lists show own names. A custom field in the preview or in the actors'
    // films keeps its language text.
    if (grid == QLatin1String("DBGridDatabaze") || grid == QLatin1String("DBGridDatabazeKnihy")) {
        const QString own = vlastniTitulek(column, settings);
        if (!own.isEmpty())
            return own;
    }
    // The function Texty of this namespace does not get in the way: before a double colon the
    // compiler considers only types, namespaces and templates.
    return Texty::text(*section, klicSloupce(grid, column));
}

// Has three kinds of result that callers must keep apart: nullopt means there is no caption to
// set, an empty string is a caption without text, and anything else is the language text with a
// colon added.
std::optional<QString> PopisekSlidu(const QString &grid, const QString &column)
{
    // Lists both the grids that have slide captions and the columns to leave alone in each. A grid
    // added here must also be known to SekceMrizky, because its result is dereferenced below
    // without a check.
    static const QList<std::pair<QString, QStringList>> keep = {
        {QStringLiteral("DBGridDatabaze"), {QStringLiteral("Popis"), QStringLiteral("Obal"), QStringLiteral("Priznak")}},
        {QStringLiteral("DBGridDatabazeKnihy"),
         {QStringLiteral("Knihy_Obsah"), QStringLiteral("Knihy_Obal"), QStringLiteral("Knihy_Priznak")}},
        {QStringLiteral("GridNahled"), {QStringLiteral("Column_Obal")}},
        {QStringLiteral("GridNahledKnihy"), {QStringLiteral("ColumnKnihy_Obal")}}};
    for (const auto &[g, columns] : keep) {
        if (g != grid)
            continue;
        if (columns.contains(column))
            return std::nullopt;
        // Must come before the lookup, which would otherwise give this column a text and a colon.
        if (column == QLatin1String("ColumnKnihy_Obsah"))
            return QString();
        // Custom fields too: the slide caption always comes from the language text.
        return Texty::text(*SekceMrizky(grid), klicSloupce(grid, column)) + QLatin1Char(':');
    }
    return std::nullopt;
}

// Expects the bare field name, compared exactly. Obal2 matches, while prefixed column names such
// as Knihy_Obal or Column_Obal do not.
bool JeSloupecObalu(const QString &field)
{
    return field == QLatin1String("Obal") || field == QLatin1String("Obal2") || field == QLatin1String("Obal3");
}

}
