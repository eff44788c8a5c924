#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// An INI file as Windows programs write and read them: Windows-1252 text,
// "[section]" headers and "key=value" lines, section and key names compared
// without regard to case, values taken verbatim from after the first '=' to
// the line end. Rewriting keeps every other line as it was (comments, blank
// lines, unknown lines, the spelling of names) and the file's line ends.
class IniFile {
public:
    // An empty file when PATH cannot be read.
    static IniFile load(const QString& path);
    // The file whose Windows-1252 bytes are BYTES.
    static IniFile parse(const QByteArray& bytes);

    QString value(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    bool contains(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;

    // Replaces the value in place, or adds the key at the end of its section,
    // or adds the section at the end of the file.
    void setValue(const QString& section, const QString& key, const QString& value);
    // Drops the section's header and every line up to the next header.
    void removeSection(const QString& section);

    // Replaces PATH atomically, readable by its owner only.
    bool save(const QString& path) const;
    QByteArray toBytes() const;

private:
    struct Range {
        qsizetype header = -1;  // line of "[section]"
        qsizetype end = 0;      // first line after the section
    };

    Range sectionRange(const QString& section) const;
    qsizetype keyLine(const Range& range, const QString& key) const;
    static QString keyOf(const QString& line);

    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\r\n");
};

}  // namespace tessaly
