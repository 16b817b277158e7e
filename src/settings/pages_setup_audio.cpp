// The audio and GPIO pages of the settings window.

#include "foundation/controles.h"
#include "foundation/liaisons.h"
#include "settings/liaisons_setup.h"
#include "settings/pages_setup.h"
#include "settings/setup.h"
#include "settings/voisins_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

namespace {

// The hints of the card lists, the same for the outputs and the record input.
const QString kInfoForcerCarte = QString::fromUtf8("0= carte non forcée; 1-4= N° de la carte");
const QString kInfoCarteHorloge = QString::fromUtf8("N° de Carte");
const QString kInfoEntreeSynchro =
    QString::fromUtf8("N° d'entrée synchro (0:entrée synchro; 1:1ère entrée numérique; ...)");

// Option buttons bound to one group; each named after the group and its index.
QList<QAbstractButton*> Options(ControleOptions& c, const char* nom, const QStringList& libelles) {
    // The buttons come back in caption order and without a parent. The caller has to put each one
    // into a layout, which gives it a parent and so an owner; until then nothing would delete it.
    QList<QAbstractButton*> boutons;
    for (int i = 0; i < libelles.size(); ++i) {
        auto* b = new QRadioButton(libelles[i]);
        b->setObjectName(NomControle(nom, i));
        // Qt's own exclusivity works among radio buttons that share a parent. The six contact
        // modes are one group spread over three frames, so Qt would split it by frame, whatever
        // the group's control holds.
        b->setAutoExclusive(false); // the group's control decides which one is set
        boutons << b;
    }
    // The whole list is bound in one call, once it is complete, so that the control receives its
    // buttons as a single set in index order.
    Lie(boutons, c);
    return boutons;
}

// The pipes' outputs, then under them the card's settings of each pipe: the two halves of a pipe's row
// would not stand side by side in the window.
QGroupBox* CadrePipes(FrmSetup& s) {
    // Cadre sets g to the grid of the frame it returns, so g has no value before that call. The
    // frame builders below use the same pattern.
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Pipes"), g);
    const char* const sorties[] = {"Pipe",         "Colonnes",          "Sortie",
                                   "Périphérique", "Streams autorisés", "Fonctionnement"};
    // Row 0 has six captions for seven columns: the "Options..." button in column 6 stands without
    // one.
    for (int c = 0; c < 6; ++c)
        g->addWidget(Etiquette(QString::fromUtf8(sorties[c])), 0, c);
    // The second half has its own heading row, row 5, just below the four pipe rows 1 to 4 of the
    // first half.
    const char* const carte[] = {"Pipe", "Forcer carte", "Clock carte", "Clock UER", "Sortie numérique"};
    for (int c = 0; c < 5; ++c)
        g->addWidget(Etiquette(QString::fromUtf8(carte[c])), 5, c);
    // Each pass fills two rows for pipe p: l = p + 1 in the upper half and k = l + 5 in the lower.
    // Pipe 2 stands on rows 3 and 8. Another pipe would put l on row 5, over the second heading,
    // so the 5 has to change together with the number of pipes.
    for (int p = 0; p < 4; ++p) {
        const int l = p + 1;
        g->addWidget(Etiquette(QString::number(p)), l, 0);
        g->addWidget(Combo(s.ComboPipeNbTranches[p], NomControle("ComboPipeNbTranches", p)), l, 1);
        g->addWidget(Combo(s.ComboNatureTranche[p], NomControle("ComboNatureTranche", p)), l, 2);
        g->addWidget(Combo(s.ComboPeripherique[p], NomControle("ComboPeripherique", p)), l, 3);
        // The four stream boxes share one grid cell through a small widget of their own. Its
        // layout has no margins, so the boxes line up with the combos beside them instead of
        // making the row taller.
        auto* streams = new QWidget;
        auto* h = new QHBoxLayout(streams);
        h->setContentsMargins(0, 0, 0, 0);
        // These names carry two indexes, pipe then stream, so they are formatted here and not by
        // NomControle: pipe 1, stream 3 gives "CheckStream1_3".
        for (int j = 0; j < 4; ++j)
            h->addWidget(Case(s.CheckStream[p][j], QStringLiteral("CheckStream%1_%2").arg(p).arg(j),
                              QString::number(j)));
        g->addWidget(streams, l, 4);
        g->addWidget(Combo(s.ComboModeFonctionnement[p], NomControle("ComboModeFonctionnement", p)), l, 5);
        QPushButton* options =
            Bouton(QStringLiteral("Options..."), NomControle("CmdModeFonctionnementSettings", p));
        Suit(options, s.CmdModeFonctionnementSettings[p]);
        // p is captured by value because the loop variable is gone when the click comes. s is
        // captured by reference, so the settings object must outlive the button. With the button
        // as context object, the connection ends when the button is deleted.
        QObject::connect(options, &QPushButton::clicked, options,
                         [&s, p] { s.CmdModeFonctionnementSettings_Click(p); });
        g->addWidget(options, l, 6);
        // The pipe's number is written again at the head of the lower row, since that row is four
        // lines away from its upper half.
        const int k = l + 5;
        g->addWidget(Etiquette(QString::number(p)), k, 0);
        g->addWidget(
            ComboAvecInfo(s.ComboForcerCarteOut[p], NomControle("ComboForcerCarteOut", p), kInfoForcerCarte),
            k, 1);
        g->addWidget(ComboAvecInfo(s.ComboClockNoBoardOut[p], NomControle("ComboClockNoBoardOut", p),
                                   kInfoCarteHorloge),
                     k, 2);
        g->addWidget(
            ComboAvecInfo(s.ComboClockUEROut[p], NomControle("ComboClockUEROut", p), kInfoEntreeSynchro), k,
            3);
        g->addWidget(Combo(s.ComboSortieNumeriqueFormat[p], NomControle("ComboSortieNumeriqueFormat", p)), k,
                     4);
    }
    return cadre;
}

// Row 0 holds the record input and rows 2 to 4 the three pre-listening choices. The two combos in
// column 4 belong to the choice on their row, so their row numbers must follow if a choice is
// added or moved.
QGroupBox* CadreEntreeEtPreEcoute(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QString::fromUtf8("Enregistrement et pré-écoute"), g);
    g->addWidget(Etiquette(QStringLiteral("Entrée")), 0, 0);
    g->addWidget(Combo(s.ComboNatureIn, NomControle("ComboNatureIn")), 0, 1);
    g->addWidget(ComboPeripherique(s.ComboPeripheriqueIn, NomControle("ComboPeripheriqueIn")), 0, 2);
    g->addWidget(ComboAvecInfo(s.ComboForcerCarteIn, NomControle("ComboForcerCarteIn"), kInfoForcerCarte), 0,
                 3);
    g->addWidget(ComboAvecInfo(s.ComboClockNoBoardIn, NomControle("ComboClockNoBoardIn"), kInfoCarteHorloge),
                 0, 4);
    g->addWidget(ComboAvecInfo(s.ComboClockUERIn, NomControle("ComboClockUERIn"), kInfoEntreeSynchro), 0, 5);
    const QList<QAbstractButton*> preEcoute =
        Options(s.OptionPreEcoute, "OptionPreEcoute",
                {QString::fromUtf8("Ecoute sur le même pipe que la cartouche sélectionnée"),
                 QString::fromUtf8("Ecoute sur un pipe spécifique"),
                 QString::fromUtf8("Ecoute sur un périphérique particulier")});
    // Option i stands on row 2 + i and spans columns 0 to 3, which leaves column 4 free. Option 1,
    // the specific pipe, is therefore on row 3 beside ComboPipePreEcoute[0], and option 2, the
    // particular device, on row 4 beside ComboPipePreEcoute[1].
    for (int i = 0; i < preEcoute.size(); ++i)
        g->addWidget(preEcoute[i], 2 + i, 0, 1, 4);
    g->addWidget(Combo(s.ComboPipePreEcoute[0], NomControle("ComboPipePreEcoute", 0)), 3, 4);
    g->addWidget(ComboPeripherique(s.ComboPipePreEcoute[1], NomControle("ComboPipePreEcoute", 1)), 4, 4);
    return cadre;
}

// In ListeFormats element 0 is the input list and element 1 the output list; the captions above
// them rely on that order. The codec boxes, one a pipe, have a nested frame with its own grid h,
// so that their four columns do not disturb the two columns of g.
QGroupBox* CadreFormats(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Formats et lecteurs"), g);
    g->addWidget(Etiquette(QStringLiteral("Formats autorisés en entrée")), 0, 0);
    g->addWidget(Etiquette(QStringLiteral("Formats autorisés en sortie")), 0, 1);
    g->addWidget(Liste(s.ListeFormats[0], NomControle("ListeFormats", 0)), 1, 0);
    g->addWidget(Liste(s.ListeFormats[1], NomControle("ListeFormats", 1)), 1, 1);
    QGridLayout* h;
    QGroupBox* codecs = Cadre(QStringLiteral("ZEDOvuda: Utiliser les PC CODEC"), h);
    for (int p = 0; p < 4; ++p)
        h->addWidget(
            Case(s.CheckUsePCCodec[p], NomControle("CheckUsePCCodec", p), QStringLiteral("Pipe %1").arg(p)),
            0, p);
    g->addWidget(codecs, 2, 0, 1, 2);
    g->addWidget(Etiquette(QString::fromUtf8("Taille du buffer (de 100 à 5000)")), 3, 0);
    g->addWidget(Texte(s.TexteTailleBuffer, NomControle("TexteTailleBuffer")), 3, 1);
    g->addWidget(Etiquette(QString::fromUtf8("Période du moteur (trames)")), 4, 0);
    g->addWidget(Combo(s.ComboTramesParPeriode, NomControle("ComboTramesParPeriode")), 4, 1);
    return cadre;
}

// A label of the card recorder's tab, bound to its state (the handlers enable it or change its text).
QLabel* Libelle5(FrmSetup& s, int i) {
    // The label is created without text, which is left to the bound state.
    auto* l = new QLabel;
    l->setObjectName(NomControle("Label5", i));
    // i selects both the object name and the state and is not range-checked here. The tab uses the
    // numbers 0 to 12 once each: 0 to 3 for the formats, 4 to 6 for the overwrite positions, 7 to
    // 10 for the thresholds and their durations, 11 and 12 for the two headings.
    Lie(l, s.Label5[size_t(i)]);
    return l;
}

// A box of milliseconds with its unit, an element of the unit labels' array.
void Millisecondes(QGridLayout* g, ControleTexte& texte, const char* nom, int unite, int ligne, int colonne) {
    // The pair takes two cells, the box at colonne and the unit at colonne + 1, so callers must
    // keep the next column free. The unit numbers passed in are 11 and 12 for the start condition
    // and 13 to 15 for the overwrite positions; a repeated one would give two labels the same
    // object name.
    g->addWidget(Texte(texte, NomControle(nom)), ligne, colonne);
    QLabel* ms = Etiquette(QStringLiteral("ms"));
    ms->setObjectName(NomControle("Label2", unite));
    g->addWidget(ms, ligne, colonne + 1);
}

QGroupBox* FormatCarte(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Record Format"), g);
    // The table holds pointers so that each widget is bound to the combo inside s and not to a
    // copy of it.
    const std::pair<const char*, ControleCombo*> combos[] = {
        {"ComboRecordFormatCompression", &s.ComboRecordFormatCompression},
        {"ComboRecordFormatLayer", &s.ComboRecordFormatLayer},
        {"ComboRecordFormatBitRate", &s.ComboRecordFormatBitRate},
        {"ComboRecordFormatFrequence", &s.ComboRecordFormatFrequence}};
    // c is the grid column and also the Label5 number. The order of the table therefore decides
    // which label stands above which combo: the bit rate is third and gets label 2. Reordering the
    // table would move the combos but leave the labels where they are.
    int c = 0;
    for (const auto& [nom, combo] : combos) {
        g->addWidget(Libelle5(s, c), 0, c);
        g->addWidget(Combo(*combo, NomControle(nom)), 1, c);
        ++c;
    }
    return cadre;
}

// A group of options under its heading label, one a row over `largeur` columns; the grid for what
// goes beside them.
QWidget* GroupeOptions(FrmSetup& s, int titre, ControleOptions& options, const char* nom,
                       const QStringList& libelles, int largeur, QGridLayout*& g) {
    // The returned widget has no parent yet and g is its grid, handed back through the reference.
    // Callers add their own cells to g, counting on the fixed places used here: the heading on row
    // 0 and option i on row 1 + i.
    auto* zone = new QWidget;
    g = new QGridLayout(zone);
    g->addWidget(Libelle5(s, titre), 0, 0, 1, largeur);
    const QList<QAbstractButton*> boutons = Options(options, nom, libelles);
    // With three options the buttons fill rows 1 to 3, so row 4 is the first free one; with five
    // it is row 6. The callers write these rows as plain numbers, so adding a caption means
    // shifting them.
    for (int i = 0; i < boutons.size(); ++i)
        g->addWidget(boutons[i], 1 + i, 0, 1, largeur);
    return zone;
}

// The start condition, the trigger ("Manuel" or "Automatique") and the threshold group.
QWidget* DepartCarte(FrmSetup& s) {
    QGridLayout* g;
    // The three options span columns 0 to 2. This leaves column 3 of row 2 free for the combo that
    // goes with option 1, "Déclenchement".
    QWidget* zone = GroupeOptions(s, 11, s.OptionRecorderStartCondition, "OptionRecorderStartCondition",
                                  {QString::fromUtf8("Dès que possible"), QString::fromUtf8("Déclenchement"),
                                   QString::fromUtf8("Dès la fin de l'enregistrement en cours")},
                                  3, g);
    g->addWidget(
        Combo(s.ComboRecorderStartConditionOnStart, NomControle("ComboRecorderStartConditionOnStart")), 2, 3);
    // Each entry is one threshold row: the Label5 numbers of the threshold and of its duration,
    // then the combo and the text box, each with its object name. The label numbers run down the
    // columns, not along the rows: 7 and 8 for the thresholds, 9 and 10 for the durations.
    const std::tuple<int, int, ControleCombo*, const char*, ControleTexte*, const char*> seuils[] = {
        {7, 9, &s.ComboRecorderStartConditionSeuilStart, "ComboRecorderStartConditionSeuilStart",
         &s.TexteRecorderStartConditionStartDuration, "TexteRecorderStartConditionStartDuration"},
        {8, 10, &s.ComboRecorderStartConditionSeuilEnd, "ComboRecorderStartConditionSeuilEnd",
         &s.TexteRecorderStartConditionEndDuration, "TexteRecorderStartConditionEndDuration"}};
    // Row 4 is the first one below the three options.
    int ligne = 4;
    for (const auto& [libelle, duree, combo, nomCombo, texte, nomTexte] : seuils) {
        g->addWidget(Libelle5(s, libelle), ligne, 0);
        g->addWidget(Combo(*combo, NomControle(nomCombo)), ligne, 1);
        g->addWidget(Libelle5(s, duree), ligne, 2);
        // The unit label's number follows the row: row 4 gives 11 and row 5 gives 12. The box is
        // in column 3 and its "ms" in column 4.
        Millisecondes(g, *texte, nomTexte, 11 + ligne - 4, ligne, 3);
        ++ligne;
    }
    return zone;
}

// The overwrite policy; the replace options carry their positions.
QWidget* EcrasementCarte(FrmSetup& s) {
    QGridLayout* g;
    // Five options fill rows 1 to 5, so the position boxes start on row 6.
    QWidget* zone = GroupeOptions(
        s, 12, s.OptionRecorderOverWrite, "OptionRecorderOverWrite",
        {QString::fromUtf8("Ne pas écraser le fichier existant (demander ce qu'il faut faire)"),
         QStringLiteral("Ecraser le fichier existant"),
         QString::fromUtf8("Enregistrer à la suite du fichier existant"),
         QStringLiteral("Remplacer le ficher existant entre 2 points"),
         QString::fromUtf8("Enregistrer à partir d'un point du fichier existant et supprimer le reste")},
        5, g);
    // Row 6 has two positions side by side: label, box and unit in columns 0 to 2, then again in
    // columns 3 to 5. The single cut position has row 7 to itself. The Label5 numbers 4 to 6 and
    // the unit numbers 13 to 15 continue across both rows.
    g->addWidget(Libelle5(s, 4), 6, 0);
    Millisecondes(g, s.TexteRecorderStartPos, "TexteRecorderStartPos", 13, 6, 1);
    g->addWidget(Libelle5(s, 5), 6, 3);
    Millisecondes(g, s.TexteRecorderEndPos, "TexteRecorderEndPos", 14, 6, 4);
    g->addWidget(Libelle5(s, 6), 7, 0);
    Millisecondes(g, s.TexteRecorderStartPosCut, "TexteRecorderStartPosCut", 15, 7, 1);
    return zone;
}

// The card recorder's tab: the record format, the start condition and the overwrite policy.
QGroupBox* CadreRecorderCarte(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Recorder ZEDOvuda"), g);
    g->addWidget(FormatCarte(s), 0, 0);
    g->addWidget(DepartCarte(s), 1, 0);
    g->addWidget(EcrasementCarte(s), 2, 0);
    return cadre;
}

// One device's contacts: its mode, its pulse boxes, then the three inputs of each pipe. The six
// mode buttons are one group, two a device (f: 0 the card, 1 Axia, 2 Wheatstone).
QGroupBox* CadreContacts(FrmSetup& s, const QList<QAbstractButton*>& modes, int f) {
    // The function needs all six mode buttons in modes and takes only the two of device f, since
    // the list is indexed without a check. For f = 2 it uses buttons 4 and 5, and the pulse boxes
    // with the same numbers.
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Contacts"), g);
    const char* const impulsions[] = {"Start", "Stop"};
    // The modes on row 0 and the pulse boxes on row 1 start at column 1, because column 0 is kept
    // for the pipe captions of rows 2 to 5.
    g->addWidget(modes[2 * f], 0, 1);
    g->addWidget(modes[2 * f + 1], 0, 2);
    for (int i = 0; i < 2; ++i)
        g->addWidget(Case(s.CheckPeriphContactImpulsion[2 * f + i],
                          NomControle("CheckPeriphContactImpulsion", 2 * f + i),
                          QString::fromLatin1(impulsions[i])),
                     1, 1 + i);
    for (int p = 0; p < 4; ++p) {
        g->addWidget(Etiquette(QStringLiteral("Pipe %1").arg(p)), 2 + p, 0);
        for (int m = 0; m < 3; ++m) {
            // The combos form one flat array: 12 a device, 3 a pipe. Device 1, pipe 2, input 1
            // gives 12 + 6 + 1 = 19, and the last one is 24 + 9 + 2 = 35. The same number goes
            // into the object name, so the layout and the names stay in step.
            const int k = 12 * f + 3 * p + m;
            g->addWidget(Combo(s.ComboPeriphGPIO[k], NomControle("ComboPeriphGPIO", k)), 2 + p, 1 + m);
        }
    }
    return cadre;
}

// Sixteen boxes in two rows of eight, captioned "0" to "15", in a frame that follows its control.
QGroupBox* CadreBoites(const QString& titre, Controle& etat, std::array<ControleCase, 16>& boites,
                       const char* nom) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(titre, g);
    // Box 11 goes to row 1, column 3, since 11 / 8 = 1 and 11 % 8 = 3.
    for (int i = 0; i < 16; ++i)
        g->addWidget(Case(boites[i], NomControle(nom, i), QString::number(i)), i / 8, i % 8);
    Suit(cadre, etat);
    return cadre;
}

// The card's frames, each an element of the frames' array.
QGroupBox* CadreP8R8(QGroupBox* cadre, int numero) {
    // The frame is named and handed straight back, so that the call can be wrapped around the one
    // that builds it.
    cadre->setObjectName(NomControle("FrameP8R8", numero));
    return cadre;
}

// The digital I/O card: presence, card and ports, the run button, and its relays and inputs.
QGroupBox* CadreCarte(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("P8R8"), g);
    g->addWidget(Case(s.CheckP8R8Presente, NomControle("CheckP8R8Presente"),
                      QString::fromUtf8("Carte P8R8 présente sur le poste")),
                 0, 0, 1, 2);
    g->addWidget(Combo(s.cbCardType, NomControle("cbCardType")), 0, 2);
    // The caption is taken from the control, unlike the literal captions of the other buttons. Lie
    // then binds this push button to the state of a check control.
    auto* actif = Bouton(s.CheckP8R8Active.Caption(), NomControle("CheckP8R8Active"));
    Lie(actif, s.CheckP8R8Active);
    g->addWidget(actif, 0, 3);
    g->addWidget(Etiquette(QStringLiteral("Port Out")), 1, 0);
    // Element 0 is the output port and element 1 the input port.
    g->addWidget(Combo(s.ComboP8R8Port[0], NomControle("ComboP8R8Port", 0)), 1, 1);
    g->addWidget(Etiquette(QStringLiteral("Port In")), 1, 2);
    g->addWidget(Combo(s.ComboP8R8Port[1], NomControle("ComboP8R8Port", 1)), 1, 3);
    QGridLayout* etat;
    // Frame 0 encloses the two others. CadreBoites already makes frames 1 and 2 follow their
    // controls, but frame 0 is built directly with Cadre, so it needs its own call to Suit. In
    // each case the number given to CadreP8R8 has to match the FrameP8R8 element that is followed.
    QGroupBox* connecteurs = CadreP8R8(Cadre(QStringLiteral("Etat des connecteurs"), etat), 0);
    Suit(connecteurs, s.FrameP8R8[0]);
    etat->addWidget(
        CadreP8R8(CadreBoites(QStringLiteral("Out"), s.FrameP8R8[1], s.ChckBoxP8R8Out, "ChckBoxP8R8Out"), 1),
        0, 0);
    etat->addWidget(
        CadreP8R8(CadreBoites(QStringLiteral("In"), s.FrameP8R8[2], s.ChckBoxP8R8In, "ChckBoxP8R8In"), 2), 1,
        0);
    g->addWidget(connecteurs, 2, 0, 1, 4);
    return cadre;
}

// The boxes of a link's lines, in rows of `parLigne`. With a row caption (Axia's ports) each box is
// captioned by its place in its row from 1, else by its line number from 1 (the SLIO lines).
template <std::size_t N>
QGroupBox* CadreLignes(const QString& titre, std::array<ControleCase, N>& boites, const char* nom,
                       int parLigne, const QString& ligne = {}) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(titre, g);
    // Names always use the running index i, whatever the caption shows. With five a row and "Port
    // %1", i = 7 is on row 1 under "Port 2" with the caption "3". With sixteen a row and no row
    // caption, i = 17 is on row 1 with the caption "18". Column 0 is reserved for the row caption
    // in both cases. parLigne must not be zero.
    for (int i = 0; i < static_cast<int>(N); ++i) {
        const int rang = i / parLigne;
        if (!ligne.isEmpty() && i % parLigne == 0) g->addWidget(Etiquette(ligne.arg(rang + 1)), rang, 0);
        const int numero = ligne.isEmpty() ? i + 1 : i % parLigne + 1;
        g->addWidget(Case(boites[i], NomControle(nom, i), QString::number(numero)), rang, i % parLigne + 1);
    }
    return cadre;
}

// One link: its "Actif" box, address and port (each after its caption where it has one), its buttons,
// the text to send, its status and its log list (the console has neither of the last three).
template <std::size_t N, std::size_t B>
QGroupBox* CadreLien(const QString& titre, ControleCase& actif, const char* nomActif,
                     std::array<ControleTexte, N>& textes, const char* nomTextes,
                     std::array<Controle, B>& boutons, const char* nomBouton, const QStringList& libelles,
                     std::function<void(int)> clic, ControleLibelle* etat = nullptr, int numeroEtat = -1,
                     ControleListe* liste = nullptr, const char* nomListe = "",
                     const QStringList& legendes = {}) {
    // The sizes N and B are deduced from the arrays. N must be at least 2, because the address and
    // port boxes are always made. The status label and the log list are optional: a null pointer
    // leaves them out, and then their number or name is not used.
    QGridLayout* g;
    QGroupBox* cadre = Cadre(titre, g);
    g->addWidget(Case(actif, NomControle(nomActif, 0), QStringLiteral("Actif")), 0, 0);
    // colonne is the next free column of row 0. Two captions put the boxes in columns 2 and 4 and
    // the buttons from 5; without captions the boxes take columns 1 and 2 and the buttons start at
    // 3.
    int colonne = 1;
    for (int i = 0; i < 2; ++i) {
        QLineEdit* boite = Texte(textes[static_cast<size_t>(i)], NomControle(nomTextes, i));
        // value() gives an empty string past the end of the list, so a caller may pass fewer
        // captions than boxes, or none. The console passes one, and its second box stands without
        // a caption.
        if (!legendes.value(i).isEmpty()) {
            QLabel* legende = Etiquette(legendes[i]);
            legende->setBuddy(boite);
            g->addWidget(legende, 0, colonne++);
        }
        g->addWidget(boite, 0, colonne++);
    }
    // colonne is not advanced in this loop. It still marks the first button when the width of the
    // log list is worked out below.
    for (int i = 0; i < static_cast<int>(B); ++i) {
        QPushButton* bouton = Bouton(libelles.value(i), NomControle(nomBouton, i));
        Suit(bouton, boutons[i]);
        // The handler is copied into the connection because the parameter is gone once the frame
        // is built. It receives the button's index, so the order of libelles decides what each
        // index means to it.
        QObject::connect(bouton, &QPushButton::clicked, bouton, [clic, i] { clic(i); });
        g->addWidget(bouton, 0, colonne + i);
    }
    // The array's size alone decides whether this row appears: a third text is the one to send.
    if (N > 2) {
        g->addWidget(Etiquette(QString::fromUtf8("Données à envoyer")), 1, 0);
        g->addWidget(Texte(textes[2], NomControle(nomTextes, 2)), 1, 1, 1, 2);
    }
    if (etat) {
        auto* libelle = new QLabel;
        libelle->setObjectName(NomControle("Label3", numeroEtat));
        Lie(libelle, *etat);
        g->addWidget(libelle, 1, 3);
    }
    // The list spans all columns of row 0, colonne + B: 5 + 3 = 8 for the Axia link and 3 + 3 = 6
    // for the Wheatstone one.
    if (liste)
        g->addWidget(Liste(*liste, QString::fromLatin1(nomListe)), 2, 0, 1, colonne + static_cast<int>(B));
    return cadre;
}

// The console's 32 buttons, a column per wall column A to D.
QGroupBox* CadreBoutonsRAMI(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Cartridge II"), g);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 8; ++i) {
            auto* bouton = new QPushButton;
            // The names count columns from 1 while the array counts from 0: CmdRAMICol[0] gives
            // "CmdRAMICol1". The Latin-1 bytes are a temporary that lives until the end of this
            // statement, so the pointer must be used up inside the call and not kept.
            bouton->setObjectName(
                NomControle(QStringLiteral("CmdRAMICol%1").arg(c + 1).toLatin1().constData(), i));
            // In a QDialog push buttons are auto-default, and Enter could press one of them.
            bouton->setAutoDefault(false);
            Lie(bouton, s.CmdRAMICol[c][i]);
            g->addWidget(bouton, i, c);
        }
    return cadre;
}

QGroupBox* CadreSortiesOnAir(FrmSetup& s) {
    QGridLayout* g;
    QGroupBox* cadre = Cadre(QStringLiteral("Contact sur ON AIR"), g);
    for (int p = 0; p < 4; ++p) {
        g->addWidget(Etiquette(QStringLiteral("Pipe %1").arg(p)), p, 0);
        g->addWidget(
            Case(s.CheckContactSurOnAir[p], NomControle("CheckContactSurOnAir", p), QStringLiteral("Actif")),
            p, 1);
        g->addWidget(ComboAvecInfo(s.ComboContactOnAir[p], NomControle("ComboContactOnAir", p),
                                   QString::fromUtf8("Périphérique")),
                     p, 2);
    }
    return cadre;
}

} // namespace

namespace {

// The page shown: its device lists are read again, so that they show the machine's devices as they
// are now (a JACK server started meanwhile, a card plugged in).
class ListesPeripheriquesAJour final : public QObject {
public:
    using QObject::QObject;
    // The refresh runs before the page itself handles the event. The base class returns false, so
    // the event still reaches the page; returning true would swallow it. Show comes each time the
    // page becomes visible, so the lists are also read when the user returns to the page.
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (e->type() == QEvent::Show) Voisin<AudioSetup>().ActualisePeripheriques();
        return QObject::eventFilter(objet, e);
    }
};

} // namespace

// The output frames come first, then the input ones, each with its levels directly below, then the
// formats. The stretch takes the spare height, so the frames stay together at the top. The page is
// returned without a parent and belongs to the caller.
QWidget* PageAudio(FrmSetup& s) {
    auto* page = new QWidget;
    // installEventFilter does not take ownership. Giving the filter the page as parent makes it
    // live exactly as long as the page it watches.
    page->installEventFilter(new ListesPeripheriquesAJour(page));
    auto* v = new QVBoxLayout(page);
    v->addWidget(CadrePipes(s));
    v->addWidget(CadreNiveauxSorties(s));
    v->addWidget(CadreEntreeEtPreEcoute(s));
    v->addWidget(CadreNiveauxEntree(s));
    v->addWidget(CadreFormats(s));
    v->addStretch();
    return page;
}

// The recorder's formats: on the recorder control ("DirectX") and on the card's record pipe.
QWidget* PageRecorder(FrmSetup& s) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* onglets = new QTabWidget;
    onglets->setObjectName(QStringLiteral("SSTabRecorder"));
    onglets->addTab(Colonne({CadreFormatEnregistreur(s)}), QStringLiteral("DirectX"));
    onglets->addTab(Colonne({CadreRecorderCarte(s)}), QStringLiteral("ZEDOvuda"));
    v->addWidget(onglets);
    v->addStretch();
    return page;
}

// The GPIO page's tabs, one a device: the card with its contacts, the Axia node and the Wheatstone
// desk each with its contacts and its link, the RAMI console; under them the pipes' on-air outputs.
QWidget* PageGPIO(FrmSetup& s) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // The modes are made once, before the tabs, because one control governs all six. Each
    // CadreContacts call below then places its own pair: 0 and 1, 2 and 3, 4 and 5. A pair that is
    // not placed would stay without a parent.
    const QList<QAbstractButton*> modes = Options(
        s.OptionModeContact, "OptionModeContact",
        {"Contact continu", "Impulsion", "Contact continu", "Impulsion", "Contact continu", "Impulsion"});
    // The position in this list is the index passed to the click handlers of the Axia and
    // Wheatstone links: 0 connects, 1 sends, 2 disconnects. The console passes its own two
    // captions, so there 1 is the disconnect button.
    const QStringList boutons{QStringLiteral("Connecter"), QStringLiteral("Envoyer"),
                              QString::fromUtf8("Déconnecter")};
    auto* onglets = new QTabWidget;
    onglets->setObjectName(QStringLiteral("SSTabGPIO"));
    // The pointer is captured by value, and the list of frames is only used during the call.
    auto onglet = [onglets](const QString& titre, std::initializer_list<QWidget*> cadres) {
        onglets->addTab(Colonne(cadres), titre);
    };
    onglet(QStringLiteral("P8R8"), {CadreCarte(s), CadreContacts(s, modes, 0)});
    onglet(QStringLiteral("Axia"),
           {CadreContacts(s, modes, 1),
            CadreLien(QStringLiteral("GPIO Axia"), s.CheckGPIOAxia[0], "CheckGPIOAxia", s.TexteGPIOAxia,
                      "TexteGPIOAxia", s.CommandGPIOAxia, "CommandGPIOAxia", boutons,
                      [&s](int i) { s.CommandGPIOAxia_Click(i); }, &s.LabelEtatGPIOAxia, 68, &s.ListeGPIOAxia,
                      "ListeGPIOAxia", {QStringLiteral("IP noeud"), QStringLiteral("Port")}),
            CadreLignes(QStringLiteral("Input"), s.CheckGPIOAxiaIn, "CheckGPIOAxiaIn", 5,
                        QStringLiteral("Port %1")),
            CadreLignes(QStringLiteral("Output"), s.CheckGPIOAxiaOut, "CheckGPIOAxiaOut", 5,
                        QStringLiteral("Port %1"))});
    onglet(QStringLiteral("Wheatstone"),
           {CadreContacts(s, modes, 2),
            CadreLien(
                QStringLiteral("GPIO Wheatstone"), s.CheckGPIOWheatstone[0], "CheckGPIOWheatstone",
                s.TexteGPIOWheatstone, "TexteGPIOWheatstone", s.CommandGPIOWheatstone,
                "CommandGPIOWheatstone", boutons, [&s](int i) { s.CommandGPIOWheatstone_Click(i); },
                &s.LabelEtatWheatstone, 70, &s.ListeWheatstone, "ListeWheatstone"),
            CadreLignes(QStringLiteral("SLIO"), s.CheckGPIOInOutWheatstone, "CheckGPIOInOutWheatstone", 16)});
    // The console's link passes null for the status and the list, with -1 and "" as fillers, only
    // to reach the captions, which are the last parameter.
    onglet(QStringLiteral("Cartridge II"),
           {CadreLien(QStringLiteral("Cartridge II RAMI"), s.CheckRAMICART[0], "CheckRAMICART",
                      s.TexteRAMICartII, "TexteRAMICartII", s.CommandRAMICartII, "CommandRAMICartII",
                      {QStringLiteral("Connecter"), QString::fromUtf8("Déconnecter")},
                      [&s](int i) { s.CommandRAMICartII_Click(i); }, nullptr, -1, nullptr, "",
                      {QStringLiteral("IP Cartridge II")}),
            CadreBoutonsRAMI(s)});
    v->addWidget(onglets);
    // This frame is outside the tab widget, so it stays in view whichever device's tab is open.
    v->addWidget(CadreSortiesOnAir(s));
    v->addStretch();
    return page;
}
