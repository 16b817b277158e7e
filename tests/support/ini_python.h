#pragma once
// A settings file as Python's configparser reads it (a reader nobody here wrote): section -> key ->
// value, in the system's 8-bit code page.

#include <QJsonObject>
#include <QString>

QJsonObject LuParConfigparser(const QString& natif);
