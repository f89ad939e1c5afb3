#pragma once
#include <QDate>
// The backup and restore dialog.
#include <QDialog>
#include <QElapsedTimer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TFormStatus;
class TJvZlibMultiple;
namespace backup {
struct Progress;
}

class TFormZalohaDatabaze : public QDialog {
    Q_OBJECT
public:
    explicit TFormZalohaDatabaze(QWidget *owner = nullptr);
    ~TFormZalohaDatabaze() override;

    QTabWidget *PageControl = nullptr;
    QWidget *TabSheetZalohaDatabaze = nullptr;
    QWidget *TabSheetObnovaDatabaze = nullptr;
    QLabel *LabelZalohovatDatabaziDo = nullptr;
    QLineEdit *EditAdresarZalohaDatabaze = nullptr;
    QToolButton *EditAdresarZalohaDatabazeButton = nullptr;
    QCheckBox *CheckBoxZahrnoutNastaveniProgramu = nullptr;
    QCheckBox *CheckBoxSmazatStarsiZalohy = nullptr;
    QPushButton *ButtonZalohaDatabaze = nullptr;
    QLabel *LabelObnovitDatabazi = nullptr;
    QLineEdit *EditObnovitDatabazi = nullptr;
    QToolButton *EditObnovitDatabaziButton = nullptr;
    QCheckBox *CheckBoxZahrnoutNastaveniProgramuObnova = nullptr;
    QCheckBox *CheckBoxObnovitDoStavajiciDatabaze = nullptr;
    QPushButton *ButtonObnovaDatabaze = nullptr;
    QPushButton *ButtonStorno = nullptr;
    TJvZlibMultiple *JvZlibMultiple1 = nullptr;
    // The progress window of the running backup or restore (null otherwise).
    TFormStatus *FormStatus = nullptr;

    void Preloz();

    // The default backup folder: the data folder + [STRINGS] sVychoziAdresarZaloha + "/".
    static QString VychoziAdresarZalohy();
    // What lasts while the program runs: the folder last chosen in the picker
    // and the target catalogue of the last backup or restore.
    static QString PosledniAdresar;
    static QString CilovaDatabaze;

public Q_SLOTS:
    void FormActivate();
    void EditAdresarZalohaDatabazeChange();
    void EditAdresarZalohaDatabazeSubEditButton0Click();
    void EditObnovitDatabaziSubEditButton0Click();
    void ButtonZalohaDatabazeClick();
    void ButtonObnovaDatabazeClick();
    void ButtonStornoClick();

protected:
    // The system pickers; an empty result means cancelled. Tests replace them.
    virtual QString chooseFolder(const QString &start);
    virtual QString chooseBackupFile(const QString &start);
    // The owner's action aVytvoritNovouDatabazi (the new catalogue dialog).
    virtual void createNewCatalogue();
    // Starts the program anew once this process has ended, and ends it.
    virtual void restartProgram();
    void showEvent(QShowEvent *event) override;

private:
    void JvZlibMultiple1CompressingFile(const QString &fileName);
    void JvZlibMultiple1DecompressingFile(const QString &fileName);
    void JvZlibMultiple1Progress(int position, int total);
    void showStatus(const QString &text, bool bar);
    void setStatusText(const QString &text);
    void hideStatus();
    void repaintStatus(bool force);
    backup::Progress statusProgress();
    void reopenFailed(const std::exception &e);
    // Records `den` as the open catalogue's last backup and shows it on the panel.
    void zapsatPosledniZalohu(const QDate &den);
    bool reopenTarget(const QString &failure, const char16_t *message);

    QElapsedTimer m_lastPaint;
};

extern TFormZalohaDatabaze *FormZalohaDatabaze;
