#pragma once
// The window a conversion of a Windows catalogue shows while it runs: the table and the rows
// done, and Cancel.
#include "database/CatalogueConversion.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

class ConversionProgressWindow : public QDialog, public CatalogueConversion::ProgressView {
    Q_OBJECT
public:
    explicit ConversionProgressWindow(QWidget *owner = nullptr);

    QLabel *LabelTabulka = nullptr;
    QProgressBar *ProgressBarRadky = nullptr;
    QPushButton *ButtonStorno = nullptr;

    void table(const QString &name, int index, int tables, int rows) override;
    // Keeps the window answering (Cancel included) while the work runs on this thread.
    bool rows(int done) override;

    // Makes every conversion of the program show this window over `owner`.
    static void install(QWidget *owner);

private:
    void showRows(int done);

    QString m_table;
    int m_index = 0, m_tables = 0, m_rows = 0;
    bool m_cancelled = false;
    QElapsedTimer m_shown;
};
