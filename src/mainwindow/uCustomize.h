#pragma once
#include <QDialog>
#include <QKeySequence>
#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolBar;

// The toolbar customizer's window: which toolbars show and how their buttons show their
// texts, and the commands' shortcuts; Reset puts all of it back as the window was built.
class TFormCustomize : public QDialog {
    Q_OBJECT
public:
    struct Vychozi {
        QList<QToolBar *> listy;
        QList<QAction *> prikazy;
        QList<QKeySequence> zkratky; // as built, one per command
    };
    TFormCustomize(QWidget *owner, Vychozi vychozi);

    QTabWidget *Tabs;
    QWidget *SpTBXTabSheet1, *SpTBXTabSheet2;
    QListWidget *SeznamList, *SeznamPrikazu;
    QGroupBox *SpTBXGroupBox1, *SpTBXGroupBox2;
    QCheckBox *checkVisible;
    QLabel *cbTextLabel;
    QComboBox *cbText;
    QKeySequenceEdit *EditZkratka;
    QPushButton *ChangeShortcut, *ResetButton, *CloseButton;

    void Preloz();
    // The button style of a text-display choice and back.
    static Qt::ToolButtonStyle StylTlacitek(int volba);
    static int VolbaTextu(Qt::ToolButtonStyle styl);

public Q_SLOTS:
    void ChangeShortcutClick();
    void ResetButtonClick();

private:
    QToolBar *vybranaLista() const;
    void zobrazitListu();
    void obnovitPrikazy();
    Vychozi m_vychozi;
};
