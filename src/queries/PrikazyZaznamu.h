#pragma once
// The main window's record commands (new, edit, save as new, delete, renumber, counter
// reset) and its record-card commands. Each acts on the list the tabs show.
#include <QString>
#include <functional>
#include <optional>

class ListViews;
class QWidget;
class TmainForm;

// The lists a record command can act on.
enum class CilPrikazu { Filmy, Herci, Kontakty, Pujceni, Rezervace, Knihy, Autori, Hudba };
enum class PrikazZaznamu { Novy, Upravit, JakoNovy, Smazat, Precislovat, Vynulovat, Karta };

// The list the command acts on with the tabs that show; none where it does nothing.
std::optional<CilPrikazu> CilPodleZalozek(const ListViews &v, PrikazZaznamu prikaz);

namespace PrikazyZaznamu {

// Whether the work of the command for that list is built.
bool MaPraci(CilPrikazu cil, PrikazZaznamu prikaz);

void Novy(TmainForm &okno);
void Upravit(TmainForm &okno);
void JakoNovy(TmainForm &okno);
void Smazat(TmainForm &okno);
void SmazatVse(TmainForm &okno);
void Precislovat(TmainForm &okno);
void Vynulovat(TmainForm &okno);

void KartaUlozitZaznam(TmainForm &okno);
void KartaUlozitVse(TmainForm &okno);
void KartaNacistZaznam(TmainForm &okno);
void KartaNacistVse(TmainForm &okno);

// The folder under which every card gets a work folder of its own.
QString ZakladKaret();

// Test hooks of the file and folder dialogs (unset: the dialogs are shown). A card file:
// `ulozit` for the save dialog with the proposed name; a folder: `novaSlozka` when the
// dialog offers a button for a new folder. Both return "" for a cancel.
inline std::function<QString(QWidget *owner, bool ulozit, const QString &navrh)> VybratKartu;
inline std::function<QString(QWidget *owner, bool novaSlozka)> VybratSlozku;

} // namespace PrikazyZaznamu
