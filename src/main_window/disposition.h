#pragma once
// The window's measures: the largest font size at which a text fits a label.

#include <QFont>
#include <QString>
#include <cstdint>

// The label a text is measured for: its font (name and weight) and its size in twips.
struct LabelAMesurer {
    QFont police;
    float largeur = 0;
    float hauteur = 0;
};

// The size (points) to show the text at: MaxFontSize when the text is blank, 0 when MaxFontSize is 0,
// else the first size from MaxFontSize down by whole points at which the text fits within the label's
// width times the ratio and within the height (maxHeight twips, 0 for the label's own), or the first
// size at or below MinFontSize, not measured.
float DetermineFontSize(float maxFontSize, float minFontSize, const QString& texte,
                        const LabelAMesurer& label, const float& ratio, const int32_t& maxHeight);
