/*
 * Holds an INI file as a plain list of lines and interprets them afresh on each lookup, so
 * untouched lines go back out as they came in. Lookups go through sectionRange and then keyLine;
 * setValue and removeSection use the same range to edit the list. Changes stay in memory until
 * save, which writes what toBytes joins.
 */
#include "core/shared/IniFile.h"

#include "core/shared/Cp1252.h"
#include "core/shared/PrivateFile.h"

#include <QFile>

namespace tessaly {
namespace {

// Returns the trimmed name between the brackets, or an empty string for other lines. "[]" and "[
// ]" have no name, so isHeader treats them as ordinary lines.
QString sectionNameOf(const QString& line) {
    const QString text = line.trimmed();
    if (text.size() < 2 || !text.startsWith(QLatin1Char('[')) || !text.endsWith(QLatin1Char(']'))) return {};
    return text.mid(1, text.size() - 2).trimmed();
}

bool isHeader(const QString& line) {
    return !sectionNameOf(line).isEmpty();
}

}  // namespace

IniFile IniFile::load(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? parse(file.readAll()) : IniFile();
}

IniFile IniFile::parse(const QByteArray& bytes) {
    IniFile ini;
    QString text = cp1252::toUnicode(bytes);
    // A single CR LF is enough to keep the default line end; LF is chosen only when the text has
    // no CR LF at all.
    if (!text.contains(QLatin1String("\r\n")) && text.contains(QLatin1Char('\n'))) ini.m_lineEnd = QStringLiteral("\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ini.m_lines = text.split(QLatin1Char('\n'));
    // Text that ends in a line end splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". It is dropped because toBytes puts a line end after the last line.
    if (!ini.m_lines.isEmpty() && ini.m_lines.last().isEmpty()) ini.m_lines.removeLast();
    return ini;
}

// Empty for comments, for lines without '=' and for lines that start with '='.
QString IniFile::keyOf(const QString& line) {
    const QString text = line.trimmed();
    if (text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#'))) return {};
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals <= 0 ? QString() : line.left(equals).trimmed();
}

// Finds the first section with that name; a later one with the same name is not looked at. For the
// lines "[A]", "x=1", "[B]", section A gives header 0 and end 2. When the section is absent,
// header stays -1 and end is the number of lines.
IniFile::Range IniFile::sectionRange(const QString& section) const {
    Range range;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (!isHeader(m_lines[i])) continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (sectionNameOf(m_lines[i]).compare(section, Qt::CaseInsensitive) == 0) range.header = i;
    }
    range.end = m_lines.size();
    return range;
}

qsizetype IniFile::keyLine(const Range& range, const QString& key) const {
    if (range.header < 0) return -1;
    for (qsizetype i = range.header + 1; i < range.end; ++i)
        if (keyOf(m_lines[i]).compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const {
    const qsizetype line = keyLine(sectionRange(section), key);
    return line < 0 ? defaultValue : m_lines[line].mid(m_lines[line].indexOf(QLatin1Char('=')) + 1);
}

bool IniFile::contains(const QString& section, const QString& key) const {
    return keyLine(sectionRange(section), key) >= 0;
}

bool IniFile::hasSection(const QString& section) const {
    return sectionRange(section).header >= 0;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    const Range range = sectionRange(section);
    if (range.header < 0) {
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(key + QLatin1Char('=') + value);
        return;
    }
    if (const qsizetype line = keyLine(range, key); line >= 0) {
        // The text up to and including '=' is kept, so setting "Key = 1" to 2 gives "Key =2".
        m_lines[line] = m_lines[line].left(m_lines[line].indexOf(QLatin1Char('=')) + 1) + value;
        return;
    }
    // After the section's last non-blank line, so blank separators stay where they were.
    qsizetype at = range.end;
    while (at > range.header + 1 && m_lines[at - 1].trimmed().isEmpty()) --at;
    // With "[A]" at 0, "k=1" at 1, a blank at 2 and "[B]" at 3, at drops from 3 to 2 and the blank
    // still separates the sections.
    m_lines.insert(at, key + QLatin1Char('=') + value);
}

void IniFile::removeSection(const QString& section) {
    const Range range = sectionRange(section);
    if (range.header >= 0) m_lines.remove(range.header, range.end - range.header);
}

QByteArray IniFile::toBytes() const {
    return cp1252::fromUnicode(m_lines.join(m_lineEnd) + (m_lines.isEmpty() ? QString() : m_lineEnd));
}

bool IniFile::save(const QString& path) const {
    return writePrivateFile(path, toBytes());
}

}  // namespace tessaly
