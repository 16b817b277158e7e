#pragma once
// A song's nature, read from the first three characters of its code compared as text: "000" to "999"
// is music (so "1A2" is music too), then the four other natures, anything else "other".

#include <QString>

enum class NatureMorceau { Musique, Jingle, Liner, Rubrique, Information, Autre };

NatureMorceau NatureDuCode(const QString& codeMorceau);
