#pragma once
// The main window's pictures in four sizes. They are drawn, not loaded:
// each picture is painted once per size on a 16-unit grid and kept.
#include <QIcon>
#include <QPixmap>

// Picture indexes; the navigation pictures and the flags keep the indexes the
// window's commands know them by.
enum class Obrazek {
    Prvni = 0,
    Predchozi = 1,
    Dalsi = 2,
    Posledni = 3,
    Priznak2 = 96,
    Priznak3 = 95,
    Priznak1 = 123,
    Priznak4 = 124,
    Priznak5 = 125,
    Priznak7 = 126,
    Priznak6 = 127,
    Priznak8 = 128,
    Filmy = 200,
    Knihy,
    Hudba,
    Kontakty,
    Pujceni,
    Rezervace,
    Oddelovac,
    RolovatVlevo,
    RolovatVpravo,
};

class ImageList {
public:
    explicit constexpr ImageList(int velikost) : m_velikost(velikost) {}
    int velikost() const { return m_velikost; }
    // The picture, or a null pixmap for an index the list does not hold.
    QPixmap obrazek(Obrazek o) const;
    QIcon ikona(Obrazek o) const;
    // The picture centred on a transparent square of the given size.
    QPixmap naPlose(Obrazek o, int plocha) const;

    // The flag picture of flag n (1 to 8).
    static Obrazek priznak(int n);

private:
    int m_velikost;
};

extern const ImageList ImageList_16x16;
extern const ImageList ImageList_24x24;
extern const ImageList ImageList_32x32;
extern const ImageList ImageList_48x48;
// The list of an icon size index: 0 = 16, 1 = 24, 2 = 32, 3 = 48 pixels; null for another.
const ImageList *ImageListVelikosti(int velikostIkon);
