// The RTF notes' reader on any bytes as a note file, and the note shown in a text document.

#include "environnement_fuzz.h"

#include "platform/richtext/rtf.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrepareEnvironnementFuzz();
    const richtext::Document document = richtext::Read(OctetsFuzz(data, size));
    document.text();
    QTextDocument texte;
    richtext::Fill(texte, document);
    return 0;
}
