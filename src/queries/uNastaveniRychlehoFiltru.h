#pragma once
// Which column the quick letter filter tests, for all seven lists at once.
#include <QDialog>
#include <array>

#include "database/StavDotazu.h"

class ListViews;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

class TFormNastaveniRychlehoFiltru : public QDialog {
    Q_OBJECT
public:
    TFormNastaveniRychlehoFiltru(ListViews &views, QWidget *owner);

    QTabWidget *PageControl;
    QWidget *TabSheetNastaveniRychlehoFiltru;
    QLabel *LabelFiltrovatPodle;
    // One heading and one choice a list, in the order films, actors, books, authors,
    // contacts, loans, reservations.
    static const std::array<Seznam, PocetSeznamu> Poradi;
    std::array<QLabel *, PocetSeznamu> TextItem;
    std::array<QComboBox *, PocetSeznamu> ComboBoxItem;
    QComboBox *ComboBoxItemPro(Seznam s) const;
    QPushButton *ButtonUlozit, *ButtonStorno;

    void Preloz();
    // Fills the choices with each grid's column captions (covers left out) and shows the
    // column now tested; a stored column the grid lacks leaves its choice empty.
    void FormActivate();

public Q_SLOTS:
    void ButtonUlozitClick();
    void ButtonStornoClick();

private:
    ListViews &m_views;
};
