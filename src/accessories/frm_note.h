#pragma once
// The note windows "FrmNote": a note on an artist or a title, read-only rich text from its RTF file, with
// a "Fermer" button. Each request opens a window of its own; none keeps a place.

#include "foundation/habitude_fenetre.h"

#include <QWidget>

class QPushButton;
class QTextEdit;

class FrmNote : public QWidget {
public:
    explicit FrmNote(QWidget* proprietaire = nullptr);

    QTextEdit* RTFData() const { return texte_; }
    QPushButton* CommandFermer() const { return fermer_; }

protected:
    void resizeEvent(QResizeEvent* evenement) override;

private:
    QTextEdit* texte_;
    QPushButton* fermer_;
    HabitudeFenetre* habitude_;
};

// Opens a note window titled `Titre` on the RTF file (a path text), only when the file exists; the new
// window, or nullptr.
FrmNote* AfficherNote(const QString& Titre, const QString& Fichier);

// The note file of a catalogue code in the notes folder of slot 0: "Artiste\" (artist) or "Disque\"
// (title) + code + ".Rtf". Codes come from a catalogue other programs write: one that could lead out of
// the notes folder (a "\", "/", ":" or "..") gives an empty text, and is logged.
QString FichierNote(bool artiste, const QString& code);
