#pragma once
// Operation codes and status codes of the record manager, as its callers test them by value.

#include <cstdint>

namespace OperationRM {
constexpr int16_t Ouverture = 0;
constexpr int16_t Fermeture = 1;
constexpr int16_t Insertion = 2;
constexpr int16_t MiseAJour = 3;
constexpr int16_t Suppression = 4;
constexpr int16_t LectureEgale = 5;
constexpr int16_t LectureSuivante = 6;
constexpr int16_t LecturePrecedente = 7;
constexpr int16_t LectureSuperieure = 8;
constexpr int16_t LectureSuperieureOuEgale = 9;
constexpr int16_t LectureInferieure = 10;
constexpr int16_t LectureInferieureOuEgale = 11;
constexpr int16_t LecturePremier = 12;
constexpr int16_t LectureDernier = 13;
constexpr int16_t DebutTransaction = 19;
constexpr int16_t FinTransaction = 20;
constexpr int16_t AbandonTransaction = 21;
constexpr int16_t LecturePosition = 22;
constexpr int16_t LectureDirecte = 23;
constexpr int16_t DebutTransactionConcurrente = 1019;
} // namespace OperationRM

namespace StatutRM {
constexpr int16_t Succes = 0;
constexpr int16_t OperationInvalide = 1;
constexpr int16_t ErreurEntreeSortie = 2;
constexpr int16_t FichierNonOuvert = 3;
constexpr int16_t CleIntrouvable = 4;
constexpr int16_t CleEnDouble = 5;
constexpr int16_t NumeroCleInvalide = 6;
constexpr int16_t NumeroCleChange = 7;
constexpr int16_t PositionInvalide = 8;
constexpr int16_t FinDeFichier = 9;
constexpr int16_t NomFichierInvalide = 11;
constexpr int16_t FichierIntrouvable = 12;
constexpr int16_t DisquePlein = 18;
constexpr int16_t TamponDonneesTropCourt = 22;
constexpr int16_t TaillePageInvalide = 24;
constexpr int16_t PositionCleInvalide = 27;
constexpr int16_t LongueurEnregistrementInvalide = 28;
constexpr int16_t LongueurCleInvalide = 29;
constexpr int16_t PasUnFichierRM = 30;
constexpr int16_t TransactionActive = 37;
constexpr int16_t PasDeTransaction = 39;
constexpr int16_t AdresseEnregistrementInvalide = 43;
constexpr int16_t AccesRefuse = 46;
constexpr int16_t FichierExisteDeja = 59;
constexpr int16_t Conflit = 80;
constexpr int16_t EnregistrementOccupe = 84;
constexpr int16_t FichierOccupe = 85;
// A file held on a server: the server cannot be reached (the connection is refused or times out)...
constexpr int16_t ServeurInjoignable = 3106;
// ... or the connection broke during the call, or cut the transaction the call belongs to.
constexpr int16_t ConnexionPerdue = 3110;
} // namespace StatutRM
