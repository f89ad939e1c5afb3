// Design mode on a small form of its own: handles, moving, sizing, substitutes, the wheel.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "editing/Mover.h"

namespace {

// Nodes are numbered clockwise from the top left corner, so 0, 2, 4 and 6 are corners and the odd
// ones lie in the middle of a side.
TEST(MoverGeometry, HandlesSitAroundTheBounds)
{
    const QRect r(10, 20, 101, 41);   // odd sizes: halves are whole numbers
    // Each point is the top left of a 5 pixel square centred on the outline, hence the 2
    // subtracted. Node 1 is 10 + 50 - 2 = 58 across, and node 2 is 10 + 101 - 2 = 109: the right
    // side counts as left + width, one past the last pixel.
    const QPoint expected[8] = {{8, 18}, {58, 18}, {109, 18}, {109, 38}, {109, 59}, {58, 59}, {8, 59}, {8, 38}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Navrh::PoziceUzlu(i, r), expected[i]) << "Node" << i;
    EXPECT_EQ(Navrh::KurzorUzlu(0), Qt::SizeFDiagCursor);
    EXPECT_EQ(Navrh::KurzorUzlu(2), Qt::SizeBDiagCursor);
    EXPECT_EQ(Navrh::KurzorUzlu(5), Qt::SizeVerCursor);
    EXPECT_EQ(Navrh::KurzorUzlu(7), Qt::SizeHorCursor);
}

TEST(MoverGeometry, EachHandleMovesItsEdgesAndKeepsOnePixel)
{
    const QRect r(10, 20, 100, 40);   // right 110, bottom 60
    // The mouse point is in the same coordinates as r, and it gives the new place of the edge
    // itself, not a distance. Node 4 at (50, 30) puts the right edge on 50 and the bottom on 30,
    // so the size is 50 - 10 by 30 - 20. Middle nodes ignore the other axis: node 3 at y 999
    // leaves the height at 40.
    struct Case { int uzel; QPoint mys; QRect cekano; };
    const Case cases[] = {
        {0, {0, 5}, {0, 5, 110, 55}},
        {1, {500, 10}, {10, 10, 100, 50}},
        {2, {150, 0}, {10, 0, 140, 60}},
        {3, {130, 999}, {10, 20, 120, 40}},
        {4, {50, 30}, {10, 20, 40, 10}},
        {5, {-7, 90}, {10, 20, 100, 70}},
        {6, {20, 70}, {20, 20, 90, 50}},
        {7, {30, 0}, {30, 20, 80, 40}},
        // Past the opposite edge: one pixel is left, so the control can still be picked.
        {0, {200, 100}, {109, 59, 1, 1}},
        {4, {0, 0}, {10, 20, 1, 1}},
        {7, {110, 0}, {109, 20, 1, 40}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Navrh::TahUzlem(c.uzel, r, c.mys), c.cekano) << "Node" << c.uzel << " to " << c.mys.x() << "," << c.mys.y();
}

TEST(MoverGeometry, ShiftSizingKeepsTwentyOnePixels)
{
    // The axes are judged separately: 21 or more is taken as the new length, anything less keeps
    // the old one. At (15, 30) the width stays 100 while the height becomes 30, and at (20, 21)
    // the limit is met from both sides.
    const QSize s(100, 40);
    EXPECT_EQ(Navrh::VelikostTahem(s, {15, 30}), QSize(100, 30));
    EXPECT_EQ(Navrh::VelikostTahem(s, {25, 10}), QSize(25, 40));
    EXPECT_EQ(Navrh::VelikostTahem(s, {20, 21}), QSize(100, 21));
    EXPECT_EQ(Navrh::VelikostTahem(s, {-5, -5}), s);
}

TEST(MoverGeometry, TabOrderAmongSiblings)
{
    QWidget rodic;
    // The edits are declared after their parent, so they are destroyed first and leave it before
    // it could try to delete them. Their creation order gives the starting tab positions 0, 1, 2.
    QLineEdit a(&rodic), b(&rodic), c(&rodic);
    a.setObjectName("A");
    b.setObjectName("B");
    c.setObjectName("C");
    EXPECT_EQ(Navrh::PoradiTab(&c), 2);
    // Moving C to the front pushes the others back by one instead of swapping two places, so A and
    // B keep their order.
    Navrh::NastavitPoradiTab(&c, 0);
    EXPECT_EQ(Navrh::PoradiTab(&c), 0);
    EXPECT_EQ(Navrh::PoradiTab(&a), 1);
    EXPECT_EQ(Navrh::PoradiTab(&b), 2);
    Navrh::NastavitPoradiTab(&c, 99);   // beyond the end: last
    EXPECT_EQ(Navrh::PoradiTab(&c), 2);
}

// A small form of the designed kinds of controls.
class MoverTest : public ::testing::Test {
protected:
    // The form has to come before the pointers, because members are initialised in the order of
    // declaration and the widgets below are created inside it. The same holds for Panel and
    // PanelImageNahled, and the form deletes the whole tree at the end.
    QWidget form;
    QWidget *Panel = new QWidget(&form);
    QLineEdit *EditNazevFilmu = new QLineEdit(Panel);
    QLabel *LabelPovinne = new QLabel(QStringLiteral("*"), Panel);
    QComboBox *ComboBoxHodnoceni = new QComboBox(Panel);
    QLabel *LabelZpusobHodnoceni = new QLabel(QStringLiteral("%"), Panel);
    QWidget *PanelImageNahled = new QWidget(Panel);
    QLabel *ImageNahled = new QLabel(PanelImageNahled);
    QTabWidget *TabControl2 = new QTabWidget(Panel);
    QCheckBox *CheckBoxShlednuto = new QCheckBox(QStringLiteral("x"), Panel);
    QPushButton *ButtonUlozit = new QPushButton(QStringLiteral("ok"), &form);
    TMover *mover = nullptr;
    QList<std::pair<QWidget *, bool>> published;

    void SetUp() override
    {
        auto name = [](QWidget *w, const char *n, QRect g) {
            w->setObjectName(QLatin1String(n));
            w->setGeometry(g);
        };
        form.setObjectName("FormEditace");
        form.resize(700, 500);
        name(Panel, "Panel", {0, 0, 700, 450});
        name(EditNazevFilmu, "EditNazevFilmu", {16, 23, 249, 21});
        // This is already the place the mover keeps for the label: 16 + 249 + 3 = 268 across and
        // 23 - 4 = 19 down. The label of the rating combo starts at y 23, level with its combo, so
        // there the follow rule shows as a change of offset.
        name(LabelPovinne, "LabelPovinne", {268, 19, 12, 19});
        name(ComboBoxHodnoceni, "ComboBoxHodnoceni", {300, 23, 84, 21});
        // An editable combo holds a line edit of its own, which is the widget that gets the mouse
        // over the text. The tests send events to that part as well.
        ComboBoxHodnoceni->setEditable(true);
        ComboBoxHodnoceni->addItems({"10", "20", "30"});
        // The middle row leaves room for a wheel step in either direction.
        ComboBoxHodnoceni->setCurrentIndex(1);
        name(LabelZpusobHodnoceni, "LabelZpusobHodnoceni", {390, 23, 17, 19});
        name(PanelImageNahled, "PanelImageNahled", {568, 12, 113, 113});
        name(ImageNahled, "ImageNahled", {0, 0, 113, 113});
        name(TabControl2, "TabControl2", {8, 174, 600, 200});
        for (const char *p : {"TabSheetUdajeFilm", "TabSheetUdajeDisk"}) {
            auto *s = new QWidget;
            s->setObjectName(QLatin1String(p));
            TabControl2->addTab(s, QLatin1String(p));
        }
        name(CheckBoxShlednuto, "CheckBoxShlednuto", {16, 60, 120, 21});
        name(ButtonUlozit, "ButtonUlozit", {600, 460, 90, 30});
        mover = new TMover(&form, true);
        // ButtonUlozit is left out on purpose of the tests: it stands for a control that is not
        // designed. The labels and ImageNahled are not added either, so what happens to them comes
        // through the control they belong to.
        for (QWidget *w : {static_cast<QWidget *>(Panel), static_cast<QWidget *>(EditNazevFilmu),
                           static_cast<QWidget *>(ComboBoxHodnoceni), static_cast<QWidget *>(PanelImageNahled),
                           static_cast<QWidget *>(TabControl2), static_cast<QWidget *>(CheckBoxShlednuto)}) {
            w->setToolTip(w->objectName() + QStringLiteral(" (Edit)"));
            mover->AddControl(w);
        }
        // Connected before the mover is switched on, so that a signal sent during activation would
        // be recorded too and would show up as the first entry.
        QObject::connect(mover, &TMover::Publikovat, [this](QWidget *w, bool v) { published.append({w, v}); });
        // Child widgets report isVisible() as true just when their ancestors are shown, and the
        // handle checks depend on that.
        form.show();
        Editace::RezimNavrhuFilmu = true;
        mover->SetActive(true);
    }
    // The flag is global and outlives the fixture; left on, it would put later tests of the same
    // process into design mode.
    void TearDown() override { Editace::RezimNavrhuFilmu = false; }

    // Builds the event by hand and delivers it straight to w, without the real pointer. A move
    // carries no button of its own but still lists the left one as held, and a release lists none
    // as held, as Qt does for real events.
    static void send(QWidget *w, QEvent::Type t, QPoint pos, Qt::KeyboardModifiers mod = {})
    {
        const Qt::MouseButton b = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(t, pos, w->mapToGlobal(pos), b, held, mod);
        QApplication::sendEvent(w, &e);
    }
    // Press at `from` in w, move by `by` (the events stay with w, as the grab keeps them), release.
    static void drag(QWidget *w, QPoint from, QPoint by, Qt::KeyboardModifiers mod = {})
    {
        // The global point is worked out from where w is at that moment. If the move shifts w, the
        // release, sent with the same local point, lies further on the screen by the same distance
        // again. The expected geometries count the distance once, so a release must not move the
        // control a second time.
        send(w, QEvent::MouseButtonPress, from, mod);
        send(w, QEvent::MouseMove, from + by, mod);
        send(w, QEvent::MouseButtonRelease, from + by, mod);
    }
};

TEST_F(MoverTest, PressSelectsAndPlacesTheHandles)
{
    send(EditNazevFilmu, QEvent::MouseButtonPress, {5, 5});
    send(EditNazevFilmu, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(mover->Vybrany(), EditNazevFilmu);
    for (int i = 0; i < 8; ++i) {
        QWidget *u = mover->Uzel(i);
        // The handles are siblings of the selected control, so their positions can be compared
        // with its geometry directly.
        EXPECT_EQ(u->parentWidget(), Panel);
        EXPECT_TRUE(u->isVisible());
        EXPECT_EQ(u->size(), QSize(5, 5));
        EXPECT_EQ(u->pos(), Navrh::PoziceUzlu(i, EditNazevFilmu->geometry()));
    }
    // VybranyPrvek is the shared description of the selection. Hint is the tool tip given in
    // SetUp, and Rodic is the object name of the parent.
    EXPECT_EQ(Editace::VybranyPrvek.Left, 16);
    EXPECT_EQ(Editace::VybranyPrvek.Width, 249);
    EXPECT_EQ(Editace::VybranyPrvek.Hint, QStringLiteral("EditNazevFilmu (Edit)"));
    EXPECT_EQ(Editace::VybranyPrvek.Rodic, QStringLiteral("Panel"));
    ASSERT_FALSE(published.isEmpty());
    EXPECT_EQ(published.first(), std::make_pair(static_cast<QWidget *>(EditNazevFilmu), true));
}

TEST_F(MoverTest, DragMovesAndTheCompanionLabelFollows)
{
    // From (16, 23) by (10, 7) gives (26, 30) with the size unchanged. LabelPovinne was never
    // added to the mover, yet it ends at (278, 26), in the same place relative to the edit as
    // before.
    drag(EditNazevFilmu, {5, 5}, {10, 7});
    EXPECT_EQ(EditNazevFilmu->geometry(), QRect(26, 30, 249, 21));
    EXPECT_EQ(LabelPovinne->pos(), QPoint(26 + 249 + 3, 30 - 4));
    EXPECT_EQ(mover->Uzel(4)->pos(), Navrh::PoziceUzlu(4, EditNazevFilmu->geometry()));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);   // the drag's cursor is given back
}

// With Shift the pointer's place inside the control becomes the size, not the distance dragged: 5
// + 20 gives a width of 25, not 269. The position stays, and y 5 is too small to touch the height.
TEST_F(MoverTest, ShiftDragSizesFromTwentyOnePixels)
{
    drag(EditNazevFilmu, {5, 5}, {10, 10}, Qt::ShiftModifier);   // 15 inside the left edge
    EXPECT_EQ(EditNazevFilmu->width(), 249);
    EXPECT_EQ(EditNazevFilmu->height(), 21);
    drag(EditNazevFilmu, {5, 5}, {20, 0}, Qt::ShiftModifier);    // 25
    EXPECT_EQ(EditNazevFilmu->width(), 25);
    EXPECT_EQ(EditNazevFilmu->pos(), QPoint(16, 23));
}

TEST_F(MoverTest, HandleDragsSizeByTheirEdges)
{
    // A plain click first, because the handles take their place around a control when it is
    // selected.
    send(EditNazevFilmu, QEvent::MouseButtonPress, {5, 5});
    send(EditNazevFilmu, QEvent::MouseButtonRelease, {5, 5});
    QWidget *n3 = mover->Uzel(3);
    // The press is on the handle's centre, which lies on the outline at 16 + 249 = 265. The move
    // takes it to 295, and 295 - 16 = 279. The 50 pixels downwards have no effect on a side
    // handle.
    drag(n3, {2, 2}, {30, 50});   // right edge only
    EXPECT_EQ(EditNazevFilmu->geometry(), QRect(16, 23, 279, 21));
    EXPECT_EQ(LabelPovinne->pos(), QPoint(16 + 279 + 3, 19));
    QWidget *n0 = mover->Uzel(0);   // left and top, far past the right and bottom edges
    // The pointer goes to (416, 123), while the right and bottom edges stay at 295 and 44. The
    // left and top edges therefore stop one pixel before them, and the handle has to follow the
    // clamped control, not the pointer.
    drag(n0, {2, 2}, {400, 100});
    EXPECT_EQ(EditNazevFilmu->size(), QSize(1, 1));
    EXPECT_EQ(n0->pos(), Navrh::PoziceUzlu(0, EditNazevFilmu->geometry()));
}

TEST_F(MoverTest, PictureSelectsItsPanel)
{
    // The picture covers its panel completely, so a press can hardly reach the panel itself. The
    // panel moves from (568, 12) to (560, 16), and the picture keeps its place inside it.
    drag(ImageNahled, {10, 10}, {-8, 4});
    EXPECT_EQ(mover->Vybrany(), PanelImageNahled);
    EXPECT_EQ(PanelImageNahled->pos(), QPoint(560, 16));
    EXPECT_EQ(ImageNahled->pos(), QPoint(0, 0));
}

TEST_F(MoverTest, TabSelectsTheTabControlWithoutSwitching)
{
    QTabBar *bar = TabControl2->tabBar();
    // A press on the second tab would normally make that page current, so the index shows whether
    // the tab bar still got the event.
    const QPoint tab2 = bar->tabRect(1).center();
    send(bar, QEvent::MouseButtonPress, tab2);
    send(bar, QEvent::MouseButtonRelease, tab2);
    EXPECT_EQ(mover->Vybrany(), TabControl2);
    EXPECT_EQ(TabControl2->currentIndex(), 0);
    // A page stands for the tab control too.
    send(TabControl2->widget(0), QEvent::MouseButtonPress, {20, 20});
    send(TabControl2->widget(0), QEvent::MouseButtonRelease, {20, 20});
    EXPECT_EQ(mover->Vybrany(), TabControl2);
}

TEST_F(MoverTest, RatingComboTakesItsLabelOnePixelHigher)
{
    // The press lands on the inner line edit, but the whole combo is selected and moved. Its label
    // goes from y 23 to 32 while the combo goes from 23 to 33.
    QWidget *editPart = ComboBoxHodnoceni->lineEdit();
    drag(editPart, {5, 5}, {0, 10});
    EXPECT_EQ(mover->Vybrany(), ComboBoxHodnoceni);
    EXPECT_EQ(ComboBoxHodnoceni->pos(), QPoint(300, 33));
    EXPECT_EQ(LabelZpusobHodnoceni->pos(), QPoint(300 + 84 + 6, 33 - 1));
}

TEST_F(MoverTest, ClicksDoNothingUntilDesignIsOff)
{
    int clicks = 0;
    QObject::connect(ButtonUlozit, &QPushButton::clicked, [&clicks] { ++clicks; });
    send(CheckBoxShlednuto, QEvent::MouseButtonPress, {5, 5});
    send(CheckBoxShlednuto, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_FALSE(CheckBoxShlednuto->isChecked());
    EXPECT_EQ(mover->Vybrany(), CheckBoxShlednuto);
    // A control that is not designed keeps working.
    send(ButtonUlozit, QEvent::MouseButtonPress, {5, 5});
    send(ButtonUlozit, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(clicks, 1);

    // SetActive(false) hides the handles and gives the check box its clicks back; this test does
    // not clear RezimNavrhuFilmu itself.
    mover->SetActive(false);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(mover->Uzel(i)->isVisible());
    send(CheckBoxShlednuto, QEvent::MouseButtonPress, {5, 5});
    send(CheckBoxShlednuto, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_TRUE(CheckBoxShlednuto->isChecked());
    const QRect before = CheckBoxShlednuto->geometry();
    drag(CheckBoxShlednuto, {5, 5}, {30, 30});
    EXPECT_EQ(CheckBoxShlednuto->geometry(), before);
}

TEST_F(MoverTest, WheelChangesNoField)
{
    ComboBoxHodnoceni->setFocus();
    // The value is the angle delta, where 120 units are one notch of an ordinary wheel; a negative
    // one means turning towards the user, which in a combo leads to the next row.
    auto wheel = [](QWidget *w, int delta) {
        QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        return QApplication::sendEvent(w, &e);
    };
    wheel(ComboBoxHodnoceni, -120);
    wheel(ComboBoxHodnoceni->lineEdit(), 120);
    EXPECT_EQ(ComboBoxHodnoceni->currentIndex(), 1);
    // Outside design mode the combo takes the wheel again: the test would see a change.
    Editace::RezimNavrhuFilmu = false;
    mover->SetActive(false);
    wheel(ComboBoxHodnoceni, -120);
    EXPECT_NE(ComboBoxHodnoceni->currentIndex(), 1);
}

} // namespace
