#pragma once
// A song code that came from outside (network, mailbox, a dropped file's name) is checked before it
// names a file or a key: padded or cut to 8 characters, it may hold only digits, ASCII letters and
// blanks (which includes the outside-sound code "xxxxxxxx"). Anything else, a separator, "." or a
// control character, could lead a path out of its folder and is refused with a logged error.

#include <QString>
#include <optional>

// The code padded to 8 characters, or nothing when refused (the refusal is logged with the caller's
// name). The empty text is refused too: the callers that give it a meaning test it first.
std::optional<QString> CodeMorceauControle(const QString& texte, const QString& appelant);
