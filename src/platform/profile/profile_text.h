#pragma once
// The rules of Windows profile (INI) files, on the text of a file split into lines. Sections are lines
// "[name]"; entries are lines "key=value"; section and key names match without regard to case and
// the first match counts; any other line (blank, comment) is kept as it stands when a file is edited.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace profile {

// The lines of a file's text, CR LF or LF ended; a last line without its end counts as a line.
QStringList SplitLines(const QString& text);
// The text of lines, each ended by CR LF.
QString JoinLines(const QStringList& lines);

// The value of key in the first section named section: blanks around it removed, and one enclosing
// pair of double or single quotes removed. Nothing when the section or the key is missing.
std::optional<QString> FindValue(const QStringList& lines, const QString& section, const QString& key);

bool HasSection(const QStringList& lines, const QString& section);

// The name of a section line "[name]" (blanks inside the brackets removed), or nothing.
std::optional<QString> SectionName(const QString& line);

// Told of each line an edit touches, as it touches it: the line at index was replaced, or inserted
// there (the lines after it moved down by one). Lets a caller keep other lines' bytes as they were.
using LineChanged = std::function<void(qsizetype index, bool inserted)>;

// Adds "[section]" at the end of the file when no section has that name.
void AddSection(QStringList& lines, const QString& section, const LineChanged& changed = {});
// The same for a caller that knows the file lacks the section, without walking its lines.
void AppendSection(QStringList& lines, const QString& section, const LineChanged& changed = {});

// Writes "key=value": in place of the key's line when the section has the key (the key keeps the
// spelling it has in the file), else after the section's last non-blank line; a missing section is
// added at the end of the file.
void SetValue(QStringList& lines, const QString& section, const QString& key, const QString& value,
              const LineChanged& changed = {});

// Every value of a file's lines, found by the rules of FindValue without walking the lines again.
class ValueIndex {
public:
    explicit ValueIndex(const QStringList& lines);
    std::optional<QString> Find(const QString& section, const QString& key) const;

private:
    // Section and key names trimmed and case-folded; the first section of a name and the first key of
    // that section only.
    QHash<QString, QHash<QString, QString>> sections_;
};

} // namespace profile
