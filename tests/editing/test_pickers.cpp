/*
 * Runs the table that ties picker buttons to code lists against real windows. A row names a window
 * kind, a target field, an action, a list and a caption; connectPickers() puts the action on the
 * field, and triggering it opens the list window. A hook set beforehand gets that window while it
 * is open, reads the shared Ciselnik values, makes a choice and confirms it, and the result comes
 * back as the text of the field. The hook therefore has to be in place before the trigger. The
 * last test repeats this on the full editing windows and also opens the person card.
 */
#include "CodeListFixture.h"

#include "database/Databaze.h"
#include "editing/CodeListPickers.h"
#include "editing/KartaOsoby.h"
#include "editing/uEditace.h"
#include "editing/uEditaceKnihy.h"
#include "database/Editace.h"

#include <QAction>
#include <algorithm>
#include <QSet>
#include <QWidget>

namespace {

using CodeListPickers = CodeListFixture;

} // namespace

TEST_F(CodeListPickers, EveryRowOpensItsListWithItsCaptionAndMode)
{
    const auto rows = codeListPickers();
    // Indexed by the enum value, so the three window kinds must stay 0 to 2. The totals are fixed
    // numbers: adding or removing a row of the table means changing them here.
    int counts[3] = {0, 0, 0};
    for (const CodeListPicker &p : rows)
        ++counts[int(p.window)];
    EXPECT_EQ(counts[int(PickerWindow::Film)], 17);
    EXPECT_EQ(counts[int(PickerWindow::Book)], 20);
    EXPECT_EQ(counts[int(PickerWindow::Settings)], 12);

    for (const CodeListPicker &p : rows) {
        const QString what = QString::fromLatin1(p.action) + QLatin1Char('/') + QString::number(int(p.window));
        // A bare window with a single field, the one this row aims at. connectPickers() should
        // then connect exactly one row, which also shows that no two rows of a window kind share a
        // target.
        QWidget window;
        auto *field = new QLineEdit(&window);
        field->setObjectName(QString::fromLatin1(p.target));
        field->setText("původní");
        QString list, caption, sql;
        // Starts as the opposite of the expected value, so the comparison fails if the hook never
        // runs.
        bool single = !p.single;
        // The hook works on the locals of this pass by reference, so it is cleared after the
        // trigger, before they go out of scope.
        CodeListTest::setHook([&](TFormCiselnik &form) {
            list = Ciselnik::NazevCiselniku;
            single = Ciselnik::JedinaHodnota;
            caption = form.HeaderCiselnik->caption;
            sql = form.query().SQL();
            // The text already in the field has to arrive as the initial selection of the list.
            EXPECT_EQ(form.SeznamVybranych, QStringList{"původní"}) << what.toStdString();
            // The selection is emptied first, so what the field receives comes from taking all
            // rows and not from what was selected at the start.
            form.aVyraditVsechnyExecute();
            form.aVybratVseExecute();
            form.aOKExecute();
        });
        ASSERT_EQ(connectPickers(&window, p.window), 1) << what.toStdString();
        auto *button = window.findChild<QAction *>(QString::fromLatin1(p.action));
        ASSERT_NE(button, nullptr) << what.toStdString();
        button->trigger();
        CodeListTest::clearHook();
        EXPECT_EQ(list, QString::fromLatin1(p.list)) << what.toStdString();
        EXPECT_EQ(single, p.single) << what.toStdString();
        const QString expected = Texty::text(QString::fromLatin1(p.captionSection), QString::fromLatin1(p.captionKey));
        EXPECT_EQ(caption, expected) << what.toStdString();
        // The expected caption was fetched with the row's own key, so a mistyped key could give
        // the same result on both sides above. The key is therefore looked up in the table of
        // texts as well.
        const auto entries = Texty::entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const Texty::Entry &e) {
            return qstrcmp(e.section, p.captionSection) == 0 && qstrcmp(e.key, p.captionKey) == 0;
        })) << what.toStdString() << ": no such text";
        EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT * FROM Ciselnik_") + p.list, Qt::CaseInsensitive)) << what.toStdString();
        // The field gets every row of the list, the field's own value among them.
        EXPECT_TRUE(field->text().contains("původní")) << what.toStdString();
    }
    EXPECT_TRUE(dialogs->seen.isEmpty());
}

TEST_F(CodeListPickers, FilmsAndBooksShareFourLists)
{
    // Sets, because a list opened by several rows of one window should count once.
    QSet<QString> film, book;
    for (const CodeListPicker &p : codeListPickers()) {
        if (p.window == PickerWindow::Film)
            film.insert(p.list);
        else if (p.window == PickerWindow::Book)
            book.insert(p.list);
    }
    QSet<QString> shared = film;
    // intersect() changes the set it is called on, hence the copy of film.
    shared.intersect(book);
    EXPECT_EQ(shared, (QSet<QString>{"Oceneni", "Typ_media", "Umisteni", "Zanr"}));
}

TEST_F(CodeListPickers, TheSettingsButtonsDoNothingWithoutACatalogue)
{
    const CodeListPicker *p = findPicker(PickerWindow::Settings, "aCiselnikZvuk");
    ASSERT_NE(p, nullptr);
    QLineEdit field;
    field.setText("Dolby");
    int calls = 0;
    CodeListTest::setHook([&](TFormCiselnik &) { ++calls; });
    // With the catalogue closed the picker reports false, opens no list, shows no message and
    // leaves the field as it was.
    f->close();
    EXPECT_FALSE(runPicker(nullptr, *p, &field));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(field.text(), "Dolby");
    EXPECT_TRUE(dialogs->seen.isEmpty());
}

TEST_F(CodeListPickers, TheEditingWindowsCarryThePickersAndOpenTheCards)
{
    TFormEditace film;
    TFormEditaceKnihy book;
    // Both windows share a base class, so one loop serves them, and the address of the window
    // decides which rows of the table apply.
    for (TFormEditaceZaznamu *w : {static_cast<TFormEditaceZaznamu *>(&film), static_cast<TFormEditaceZaznamu *>(&book)}) {
        w->Preloz();
        const PickerWindow kind = w == &film ? PickerWindow::Film : PickerWindow::Book;
        for (const CodeListPicker &p : codeListPickers()) {
            if (p.window != kind)
                continue;
            auto *field = w->najit<QLineEdit>(QString::fromLatin1(p.target));
            ASSERT_NE(field, nullptr) << p.target;
            const QList<QAction *> actions = field->actions();
            // The picker button is an action of the line edit itself, so it is searched for among
            // the field's actions and not among the window's children.
            EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [&](QAction *a) {
                return a->objectName() == QLatin1String(p.action);
            })) << p.action;
        }
    }

    // The genre field's button picks from the genre list.
    auto *genre = film.najit<QLineEdit>("EditZanr");
    // The text already there is kept and the picked row is added after it, giving "Drama,
    // Komedie".
    genre->setText("Drama");
    CodeListTest::setHook([&](TFormCiselnik &form) {
        moveTo(form, "Komedie");
        form.DBGridCiselnikDblClick();
        form.aOKExecute();
    });
    // The list window opens and closes within trigger(), so the hook has done its work when it is
    // cleared below.
    for (QAction *a : genre->actions())
        if (a->objectName() == "aCiselnikZanr")
            a->trigger();
    CodeListTest::clearHook();
    EXPECT_EQ(genre->text(), "Drama, Komedie");

    // The actor button opens the actor card on the chosen actor.
    film.najit<QLineEdit>("EditHlavniRole")->setText("Jiří Kodet");
    // Putting a name into the field is enough to enable the card button.
    EXPECT_TRUE(film.ovladac("SpeedButtonHlavniRole")->isEnabled());
    QString shownName;
    // The card must open on the actor named in the field, in edit mode; cancelling closes it
    // without a change.
    PersonCardTest::setHook([&](TKartaOsoby &k) {
        shownName = k.EditJmeno->text();
        EXPECT_EQ(Editace::RezimEditaceHerce, "edit");
        k.ButtonStornoClick();
    });
    film.KartaClick();
    PersonCardTest::clearHook();
    EXPECT_EQ(shownName, "Jiří Kodet");
    EXPECT_TRUE(dialogs->seen.isEmpty());
}
