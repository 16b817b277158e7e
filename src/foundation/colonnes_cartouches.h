#pragma once
// Column numbers of the cart table, for the code that reads and writes them. Several headers repeat
// ("Lib", "Note", "Rec.", "Date", "SendOn"): columns are always addressed by number. The table is the
// carts' (carts/tableur_cartouches.h); the names stand below it so that the audio back-ends, which
// reach the table through their neighbour (audio/voisins_carte.h), use them too.
namespace ColCart {
constexpr int Id = 0, ColonneMur = 1, LigneMur = 2, ToucheCtrl = 3, ToucheAlt = 4, ToucheShift = 5,
              CodeTouche = 6, Pipe = 7, Stream = 8, Statut = 9, LibStatut = 10, Etat = 11, LibEtat = 12,
              RecArme = 13, Morceau = 14, Artiste = 15, NoteTitre = 16, NoteArtiste = 17, Titre = 18,
              Contact = 19, ContactStart = 20, ContactStop = 21, Fade = 22, Eject = 23, Auto = 24, Intro = 25,
              Loop = 26, LoopOff = 27, Hook = 28, Solo = 29, Link = 30, LinkOn = 31, TimingAnalyse = 32,
              RecEnCours = 33, Fichier = 34, DateFichier = 35, ACopier = 36, FichierLocal = 37,
              DateLocal = 38, TailleLocal = 39, Duree = 40, TimingPtx = 41, StartPos = 42, FadeIn = 43,
              IntroPos = 44, EndPos = 45, FadeOut = 46, StartNext = 47, LoopStart = 48, LoopEnd = 49,
              HookStart = 50, HookEnd = 51, Pitch = 52, Change = 53, LoopOk = 54, HookOk = 55,
              StartPosRef = 56, PitchRef = 66, Level = 67, LevelRef = 68, Frequence = 69, Courbe = 70,
              TimingOnAir = 71, FinOnAir = 72, SendOn = 73, SendStart = 74, CleConducteur = 75,
              SortieOnAir = 76, NoSortieOnAir = 77;
} // namespace ColCart
