/*
 * Shows one line of text for editing in a small window of fixed size, and ends with the accepted
 * result when the button inside the edit is triggered; the text stays in EditSQL.
 */
#include "queries/uSQLEdit.h"

#include <QAction>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

TFormSQLEdit::TFormSQLEdit(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormSQLEdit"));
    setWindowTitle(QString());
    EditSQL = new QLineEdit(this);
    EditSQL->setObjectName(QStringLiteral("EditSQL"));
    EditSQLButton = EditSQL->addAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QLineEdit::TrailingPosition);
    EditSQLButton->setObjectName(QStringLiteral("SpTBXButtonEdit1SubEditButton0"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(EditSQL);
    EditSQL->setMinimumWidth(595);
    // The minimum width must be set first: with the two margins of 4 it makes the hint at least
    // 603 wide.
    setFixedSize(sizeHint());
    connect(EditSQLButton, &QAction::triggered, this, &TFormSQLEdit::SpTBXButtonEdit1SubEditButton0Click);
}

void TFormSQLEdit::SpTBXButtonEdit1SubEditButton0Click()
{
    accept();
}
