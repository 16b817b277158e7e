#pragma once
// The conversion of an outside sound loaded into a cart, for an output that needs the card's own
// format: the answer of the cart loading's ConvertSonInit.

#include <QString>

// The converted file of a bank's cart: "BNK_" + bank + "_CRT_" + cart + "_" + name + ".mp2" in the
// local folder of the cart's pipe (a name already starting with "BNK_" keeps it). It is converted at
// the pipe's frequency unless it exists and its source is not newer. The source comes back naming the
// converted file when it is complete, and stays as it was otherwise.
void ConvertSonImport(int indexCartouche, int pipe, QString& source);

// The target ConvertSonImport converts into.
QString CibleImport(int indexCartouche, int pipe, const QString& source);
