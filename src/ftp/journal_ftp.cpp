/*
 * Turns each control character of an FTP text into one blank (CR LF gives two), then logs the text
 * plain or framed.
 */
#include "ftp/journal_ftp.h"

#include "foundation/log_lignes.h"

QString TexteSansControle(const QString& texte) {
    QString propre = texte;
    for (QChar& c : propre)
        if (c.category() == QChar::Other_Control) c = u' ';
    return propre;
}

void JournalFTP(const QString& texte) {
    TraceLog(-1, -1, -1, TexteSansControle(texte), false, true);
}

void JournalFTPEncadre(const QString& texte) {
    TraceLogEncadre(-1, -1, -1, TexteSansControle(texte), QStringLiteral("="), false);
}
