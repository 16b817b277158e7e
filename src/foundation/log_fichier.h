#pragma once
// The daily log file: the buffered log lines are appended to "<DossierLog>YYYYMMDD.Log".

#include <QDateTime>
#include <QString>

// Writes the buffer to today's file. A blank date name is set to today's date, YYYYMMDD.
void TraceLogForce(QString& nomDate);

// A date written YYYYMMDD; an unreadable date gives today's.
QString DateAAAAMMJJ(const QDateTime& date);
