#pragma once
// The left column's data-menu buttons (search list, search by duration) and its four data tabs (web
// stream, recorder, incidents, broadcast history). Each is open or closed, its state in its tag ("ON"
// or empty) and its picture; the tabs' state is kept in the main settings file ("Onglets" / "Idx_i")
// and opened again at the next start. The tabs' tags are the ones the wall's layout reads.

#include <QString>
#include <cstdint>
#include <functional>

class Frm_Main;

namespace FrmMain {

// The pictures of the buttons and tabs: data-menu button i shows 2i+1 closed, 2i+2 open; a tab 5
// closed, 6 open.
constexpr int16_t ImageOngletFerme = 5, ImageOngletOuvert = 6;

// Toggles data-menu button i (0 search list, 1 search by duration) and shows or hides its window.
void GestionMenuData(int16_t Index, const QString& SubAppelant);
// Toggles data tab i (0 "Flux Web", 1 "Recorder", 2 "Incidents", 3 "Historique"), saves its state
// and lays the column out again; a tab whose panel is not in use shows why and closes again.
void GestionOngletData(int16_t Index);

void ImageBtnMenuDonnees_Click(int16_t Index);
void LabelOngletData_Click(int16_t Index);
void PictureOngletData_Click(int16_t Index);

// Told after a button or a tab changed, so that the window shows its new state.
inline std::function<void()> OngletsModifies;

// Binds the main window's top bar, buttons and tabs to their clicks, the start-up's tab hook and the
// incidents tab's colour reset; null unbinds what needs it.
void InstalleMenusOnglets(Frm_Main* fenetre);

} // namespace FrmMain
