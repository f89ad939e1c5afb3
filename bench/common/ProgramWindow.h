#pragma once
// The program's start and its list steps as the user waits for them, inside a benchmark's
// process: a user whose settings open a catalogue (for a child process's environment), the main
// window started as the program starts it, and a list command timed until its grid has painted.
#include "database/uDM.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/uMainForm.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QProcessEnvironment>
#include <functional>
#include <memory>

namespace bench {

// A user whose settings open `file` at start, with no update check and no compaction at exit,
// its folders under `root`.
inline QProcessEnvironment userFor(const QString &root, const QString &file)
{
    QDir().mkpath(root + QStringLiteral("/home/Documents"));
    QDir().mkpath(root + QStringLiteral("/config/Vemdo/Tabulon"));
    QDir().mkpath(root + QStringLiteral("/tmp"));
    IniFile ini(root + QStringLiteral("/config/Vemdo/Tabulon/Settings.ini"));
    ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("Databaze"), file);
    ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("KontrolovatAktualizace"), QStringLiteral("0"));
    ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("OptimalizovatDatabaziPriVypnutiProgramu"), QStringLiteral("0"));
    ini.UpdateFile();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    return env;
}

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The main window started as the program starts it (in an environment from userFor): built,
// its catalogue opened from the settings, shown, and the work left for after its first paint
// done.
struct ProgramWindow {
    TDM dm;
    std::unique_ptr<TmainForm> form;
    std::unique_ptr<PaintCounter> gridPaints;

    ProgramWindow() { DM = &dm; }
    ~ProgramWindow()
    {
        if (form)
            form->close();
        gridPaints.reset();
        form.reset();
        DM = nullptr;
    }
    ListGrid &grid() const { return *form->Views->DBGridDatabaze; }
    db::Query &films() const { return *form->Views->Dotaz(Seznam::Filmy); }

    // False when the window never showed the films list's rows.
    bool start()
    {
        form = std::make_unique<TmainForm>(nullptr, TmainForm::Stavba::PoVykresleni);
        form->FormCreate();
        form->showMaximized();
        gridPaints = std::make_unique<PaintCounter>(grid().viewport());
        QElapsedTimer t;
        t.start();
        while (!(form->StavbaDokoncena() && gridPaints->paints > 0 && films().RecordCount() > 0)) {
            if (t.elapsed() > 120000)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        settle();
        return true;
    }
    // What the events of a command left to do, done: the grid's repaint, the preview...
    static void settle()
    {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    // A list command, then the events it left until the grid has painted again. False when the
    // grid never painted.
    bool untilPainted(const std::function<void()> &command)
    {
        const int before = gridPaints->paints;
        command();
        QElapsedTimer t;
        t.start();
        settle();
        while (gridPaints->paints == before) {
            if (t.elapsed() > 60000)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    // The click on the films grid's header over `field`.
    bool clickHeader(const QString &field)
    {
        const int column = grid().indexPole(field);
        if (column < 0)
            return false;
        return untilPainted([&] { Q_EMIT grid().horizontalHeader()->sectionClicked(column); });
    }
};

// What the films grid shows, for a plain program to draw the same cells.
struct GridLayout {
    QStringList fields, headers;
    QList<int> widths;
    int rowHeight = 20, headerHeight = 20;
    QSize size{1280, 800};

    static GridLayout of(const ListGrid &grid)
    {
        GridLayout l;
        for (int i = 0; i < grid.pocetSloupcu(); ++i) {
            const SloupecMrizky &c = grid.sloupec(i);
            if (c.viditelny && c.druh != DruhSloupce::Graphic && !c.pole.isEmpty()) {
                l.fields << c.pole;
                l.widths << grid.sirkaSloupce(i);
                l.headers << c.titulek;
            }
        }
        l.rowHeight = grid.verticalHeader()->defaultSectionSize();
        l.headerHeight = grid.horizontalHeader()->height();
        l.size = grid.size();
        return l;
    }
    // One line, for a child process's command line.
    QString toText() const
    {
        QStringList w;
        for (int x : widths)
            w << QString::number(x);
        return QStringList{fields.join(u','), w.join(u','), QString::number(rowHeight), QString::number(headerHeight),
                           QString::number(size.width()), QString::number(size.height()), headers.join(u'\x1f')}
            .join(u'\t');
    }
    static GridLayout fromText(const QString &text)
    {
        const QStringList p = text.split(u'\t');
        GridLayout l;
        if (p.size() < 7)
            return l;
        l.fields = p[0].split(u',');
        for (const QString &x : p[1].split(u','))
            l.widths << x.toInt();
        l.rowHeight = p[2].toInt();
        l.headerHeight = p[3].toInt();
        l.size = QSize(p[4].toInt(), p[5].toInt());
        l.headers = p[6].split(u'\x1f');
        return l;
    }

    // The texts of the visible cells (`screen`, row by row in the columns of `fields`) drawn as
    // the grid lays them out: a header row, then rows of `rowHeight`, into a picture of `size`.
    void paint(const QStringList &screen) const
    {
        QPixmap picture(size);
        picture.fill(Qt::white);
        QPainter p(&picture);
        const int n = int(widths.size());
        const int shownRows = std::min<int>(int(screen.size()) / std::max(1, n), (size.height() - headerHeight) / rowHeight + 1);
        int x = 0;
        for (int c = 0; c < n && x < size.width(); x += widths[c], ++c) {
            p.drawRect(x, 0, widths[c], headerHeight);
            p.drawText(QRect(x + 2, 0, widths[c] - 4, headerHeight), Qt::AlignLeft | Qt::AlignVCenter, headers.value(c));
            for (int r = 0; r < shownRows; ++r) {
                const QRect cell(x, headerHeight + r * rowHeight, widths[c], rowHeight);
                p.drawLine(cell.bottomLeft(), cell.bottomRight());
                p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, screen[r * n + c]);
            }
        }
    }
};

} // namespace bench
