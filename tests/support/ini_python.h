#pragma once
// A settings file as Python's configparser reads or writes it (a peer nobody here wrote): section ->
// key -> value, in the system's 8-bit code page.

#include <QJsonObject>
#include <QString>

QJsonObject LuParConfigparser(const QString& natif);

// Writes that file (section -> key -> value) with configparser, key names as given, in the code page.
void EcritParConfigparser(const QString& natif, const QJsonObject& sections);
