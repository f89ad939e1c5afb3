#pragma once
// The one-line editor of the SQL box's statement.
#include <QDialog>

class QAction;
class QLineEdit;

class TFormSQLEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormSQLEdit(QWidget *owner);
    QLineEdit *EditSQL;
    QAction *EditSQLButton;   // the edit's button: takes the text back
    void Preloz() {}          // the window has no caption and no texts

public Q_SLOTS:
    void SpTBXButtonEdit1SubEditButton0Click();
};
