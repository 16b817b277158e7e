#pragma once
// The song record editor "FrmMorceau": a small window kept on top, shown modeless, in which the operator
// creates a song record (nature, category, title, artist, sonorities and voices, and a sound file when
// the opener gives one) or puts a new sound in place of an existing song's. The opener chooses the
// mode each time; the enabled state of the visible artist list carries it (enabled: create). Every
// visible list holds, row for row, its label and the code of that row (Qt::UserRole), as one list.
//
// Every database call works on base 0 with that base's station number. No procedure of the window
// stops on an error: a failing statement is skipped in silence, the database layer reporting its own
// failures.

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class HabitudeFenetre;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// -1 once the window has been set up in this run; the main window's shutdown reads it.
inline int16_t EditeurMorceauCharge = 0;

// The natures of ComboNature, index 0 to 4.
enum IndexNature : int { NatureMusique = 0, NatureJingle, NatureLiner, NatureRubrique, NatureInformation };

class FrmMorceau : public QWidget {
public:
    explicit FrmMorceau(QWidget* proprietaire = nullptr);
    ~FrmMorceau() override;

    // ---- Window life (frm_morceau.cpp) ----------------------------------------------------------------
    // The set-up, then the saved place restored.
    void Form_Load();
    // The place saved.
    void Form_Unload();
    void InitGeneral();
    // Sets the mode as the opener asks: caption, save button and the four lists' enabled state.
    void RegleMode(bool creation);
    bool ModeCreation() const;

    // ---- Lists and finders (listes_morceau.cpp) -------------------------------------------------------
    void ComboNature_Click();
    void ComboCategorie_Click();
    void TexteTitre_Change();
    void TexteRechercheArtiste_Change();
    void ChercherTitre(const QString& texte);
    void ChercherArtiste(const QString& texte);
    // The tick of a title row changed: in update mode the one song to update, its artist, sonorities
    // and voices shown.
    void ListeTitre_ItemCheck(int Item);
    void CommandFermer_Click();

    // ---- Save (sauvegarde_morceau.cpp) ----------------------------------------------------------------
    void CommandSave_Click();

    // The controls, under their names.
    QComboBox* ComboNature = nullptr;
    QComboBox* ComboCategorie = nullptr; // label, code as item data
    QListWidget* ListeTitre = nullptr;   // display title, song code as Qt::UserRole
    QLineEdit* TexteTitre = nullptr;
    QListWidget* ListeArtiste = nullptr; // name, artist code
    QLineEdit* TexteRechercheArtiste = nullptr;
    QListWidget* ListeSonorite = nullptr; // label, one-character code
    QListWidget* ListeVoix = nullptr;
    QCheckBox* CheckDeleteSourceFile = nullptr;
    QPushButton* CommandSave = nullptr;
    QPushButton* CommandFermer = nullptr;
    // Hidden: the full path of the sound file to attach; empty for none.
    QString LabelFichierSon;

    // The code of a row of a list (its hidden twin).
    static QString CodeLigne(const QListWidget* liste, int ligne);

protected:
    void closeEvent(QCloseEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;

private:
    void CreeControles();
    void RemplitArtistes();
    void RemplitTable(QListWidget* liste, const QString& type);
    void RemplitTitres(const QString& codeCategorie);
    void MontreMorceau(int Item);

    HabitudeFenetre* habitude_ = nullptr;
    bool gardeCoche_ = false;        // the title check's own changes return at once
    bool sauvegardeEnCours_ = false; // one press, one song: a press during a save's yields is ignored
};

// What the title box says when it refuses a key or a paste beyond the catalogue's title field.
QString TexteTitreTropLong();

// The loaded window, nullptr when none.
FrmMorceau* FenetreMorceau();
// Loads the window (its first load sets it up); the loaded one otherwise.
FrmMorceau& ChargeFrmMorceau();
// Opens the editor in its mode with the sound file (empty for none): loaded, file, mode, shown.
FrmMorceau& OuvreFrmMorceau(bool creation, const QString& fichierSon);
// The main window's command "Créer une fiche morceau..." and Ctrl+N: create mode, no sound.
void CreationMorceau();
// Unloads the window (its place saved); nothing when none is loaded.
void DechargeFrmMorceau();
