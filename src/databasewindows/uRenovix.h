#pragma once
// The catalog program's repair dialog: compaction and key repair of the open
// catalogue or of another file.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

class TFormRenovix : public QDialog {
    Q_OBJECT
public:
    explicit TFormRenovix(QWidget *owner = nullptr);
    ~TFormRenovix() override;

    QTabWidget *TabItemRenovix = nullptr;
    QWidget *TabSheetRenovix = nullptr;
    QLabel *LabelDatabaze = nullptr;
    QLineEdit *EditDatabaze = nullptr;
    QToolButton *EditDatabazeButton = nullptr;
    QCheckBox *CheckBoxOpravitAktualniDatabazi = nullptr;
    QLabel *LabelStatus = nullptr;
    QPushButton *ButtonOpravitIndexy = nullptr;
    QPushButton *ButtonOpravit = nullptr;
    QPushButton *ButtonStorno = nullptr;

    void Preloz();

public Q_SLOTS:
    void FormShow();
    void CheckBoxOpravitAktualniDatabaziClick();
    void EditDatbazeSubEditButton0Click();
    void ButtonOpravitClick();
    void ButtonOpravitIndexyClick();
    void ButtonStornoClick();

protected:
    // The file picker; an empty result means cancelled. Tests replace it.
    virtual QString chooseFile(const QString &startFolder);
    void showEvent(QShowEvent *event) override;

private:
    bool isOpenCatalogue() const;
    void closeOpenCatalogue();
    void reopenCatalogue();
    void repair(const char16_t *statusKey, const std::function<void(const QString &path, bool open)> &work);
};

extern TFormRenovix *FormRenovix;
