#pragma once
// What the log keeps of a text that came from outside: TexteEchappe (log_lignes.h) cuts its escaped form
// at LongueurTexteEchappe characters and ends it with "… (" and the text's whole length in bytes of the
// 8-bit code page, such as "… (65 507 bytes)", so that no peer can fill the log with one message.

#include <QString>

constexpr qsizetype LongueurTexteEchappe = 1024;

// A count with its thousands set apart by blanks: "12 873".
QString NombreEnMilliers(qint64 nombre);
