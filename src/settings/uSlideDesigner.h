#pragma once
// The card layout designer of the list grids and the preview grids: one card of the grid
// it is opened for, its fields selected, moved and sized with the mouse or through the
// inspector, the layout saved to and read from layout files of the grid's kind.
#include <QDialog>
#include <functional>

#include "mainwindow/GridColumns.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolBar;
class TmainForm;

// One card of a grid with its fields as rectangles to pick, move and size.
class NavrharSlidu : public QWidget {
    Q_OBJECT
public:
    explicit NavrharSlidu(QWidget *parent = nullptr);

    void setAssociate(KartovaMrizka *m);
    KartovaMrizka *Associate() const { return m_mrizka; }
    // The visible grid and the step moves and sizes snap to.
    void setMrizka(bool viditelna, int krok);
    bool mrizkaViditelna() const { return m_mrizkaViditelna; }
    int krok() const { return m_krok; }
    int vybrany() const { return m_vybrany; }
    // Selects the column (-1: none) and reports it as the mouse does.
    void vybrat(int sloupec);

Q_SIGNALS:
    void VyberSlidu(int sloupec);
    void Zmena();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QRect rohVelikosti() const;
    int prichytit(int v) const;

    KartovaMrizka *m_mrizka = nullptr;
    bool m_mrizkaViditelna = true;
    int m_krok = 8;
    int m_vybrany = -1;
    enum class Tah { Zadny, Posun, Velikost } m_tah = Tah::Zadny;
    QPoint m_start;
    QRect m_puvodni;
};

class TFormSlideDesigner : public QDialog {
    Q_OBJECT
public:
    explicit TFormSlideDesigner(QWidget *owner = nullptr);

    QToolBar *ToolBarNavrhar;
    QAction *aUlozit, *aUlozitJako, *aOtevrit, *aVychoziRozlozeni;
    QWidget *Panel1, *NextInspector1;
    QGroupBox *ItemPozice, *ItemMoznosti, *ItemOkno;
    QSpinBox *ItemVyska, *ItemVlevo, *ItemVrch, *ItemSirka, *ItemSirkaOkna, *ItemVyskaOkna;
    QComboBox *ItemPoziceTitulku;
    QCheckBox *CheckBoxZarovnat;
    QPushButton *ButtonVychozi;
    QListWidget *ListBox;
    QScrollArea *ScrollBoxSlideDesigner;
    QWidget *PanelSlideDesigner;
    NavrharSlidu *SlidesDesigner;
    QStatusBar *SpTBXStatusBar1;
    QLabel *ItemStatusBar;
    QTimer *Timer1;

    void Preloz();
    void setAssociate(KartovaMrizka *m) { SlidesDesigner->setAssociate(m); }
    KartovaMrizka *Associate() const { return SlidesDesigner->Associate(); }
    bool slideSelected() const { return m_slideSelected; }

    // The layout file kinds: films grid, books grid, preview at the bottom, preview at a side.
    enum class Druh { Zadny, Fdc, Bdc, Hpc, Vpc };
    Druh druh() const;

    // Test hook of the file dialogs: (window, save, filter, default suffix, folder) -> path or "".
    static inline std::function<QString(QWidget *, bool, const QString &, const QString &, const QString &)>
        VybratSoubor;

public Q_SLOTS:
    void FormActivate();
    void SlidesDesignerSelectSlide(int sloupec);
    void SlidesDesignerChange();
    void NextInspector1Change();
    void ListBoxClick();
    void Timer1Timer();
    void ButtonVychoziClick();
    void CheckBoxZarovnatToolButtonClick();
    void aOtevritExecute();
    void aUlozitExecute();
    void aUlozitJakoExecute();
    void aVychoziRozlozeniExecute();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *widgetMrizky() const;
    bool jeNahled() const;
    bool plovouci() const;
    QString *zapamatovany(Druh d) const;
    void ukazatStav();
    void ukazatSlide(int sloupec);
    void ukazatOkno();
    bool zapsat(const QString &soubor);

    TmainForm *m_main;
    bool m_updating = false;
    bool m_slideSelected = false;
};

inline TFormSlideDesigner *FormSlideDesigner = nullptr;
