/*
 * Turns identifier and value pairs into child items of one Applicant node, with a separate list
 * node for attributes, directory attributes, alternative names, extensions and documents. The
 * constructor reads the type's suppression list once, and the routines that take an identifier go
 * through accepted() before they touch the tree, so a refused item changes nothing there.
 * mailweb() and namesdns() carry no identifier and skip that check. Warnings go to the build
 * object that the caller owns.
 */
#include "core/request/ApplicantWriter.h"

#include "core/shared/Cp1252.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace tessaly {

// COUNT is in UTF-16 units, and the result can be one unit shorter than asked. For "ab" followed
// by an emoji, size 4, a count of 3 would end on the high surrogate at index 2, so it drops to 2
// and gives "ab". Testing for a positive count keeps at() from being called with index -1.
QString leftCharacters(const QString& text, qsizetype count) {
    if (count >= text.size()) return text;
    if (count > 0 && text.at(count - 1).isHighSurrogate()) --count;
    return text.left(count);
}

// The build is held by reference and must outlive the writer. If the file cannot be opened, m_list
// stays without a value, which suppressed() tells apart from a list that was read but is empty.
ApplicantWriter::ApplicantWriter(XmlNode applicant, const QString& type, const QString& applicationFolder,
                                 TApplicationFormBuild& build)
    : m_applicant(std::move(applicant)), m_build(build) {
    m_listPath = QDir(applicationFolder).filePath(QStringLiteral("OidsLess_") + type + QStringLiteral(".cfg"));
    QFile file(m_listPath);
    if (file.open(QIODevice::ReadOnly)) {
        QStringList lines = cp1252::toUnicode(file.readAll()).split(QLatin1Char('\n'));
        for (QString& line : lines) line = line.trimmed();
        // Every string contains the empty string, so a blank line left in m_entries would make
        // suppressed() match each identifier it tests. Trimming beforehand also strips the
        // carriage return of CRLF line ends.
        lines.removeAll(QString());
        m_entries = lines;
        // The comma stops matches across two entries: 5.1.2 and 3.4.5 joined without it would hold
        // 1.23.4.
        m_list = lines.join(QLatin1Char(','));
    }
}

void ApplicantWriter::warn(const QString& text) {
    if (!m_build.warnings.contains(text)) m_build.warnings.append(text);
}

bool ApplicantWriter::suppressed(const QString& oid) {
    // The request's locators name it to the authority, which refuses a request without them.
    if (oid.isEmpty() || oid == QLatin1String("2.999.1.19") || oid == QLatin1String("2.999.1.19.1")) return false;
    if (!m_list) {
        warn(QStringLiteral("Archivo no hallado:") + QDir::toNativeSeparators(m_listPath));
        return false;
    }
    // The identifier within the list's text, or a listed entry within the
    // identifier: a line "2.5.4.1" takes 2.5.4.10 to 2.5.4.12 with it.
    if (m_list->contains(oid)) return true;
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&oid](const QString& entry) { return oid.contains(entry); });
}

bool ApplicantWriter::accepted(const QString& oid, const QString& value) {
    // suppressed() runs first, so a missing list is reported even when the value is empty.
    return !suppressed(oid) && !value.isEmpty();
}

void ApplicantWriter::attribute(const QString& oid, const QString& value) {
    const QString id = oid.trimmed(), text = value.trimmed();
    if (!accepted(id, text)) return;
    XmlNode item = m_applicant.child(QStringLiteral("Attributes")).add(QStringLiteral("Attribute"));
    item.set(QStringLiteral("AttributeType"), id);
    item.set(QStringLiteral("AttributeValue"), text);
}

void ApplicantWriter::directory(const QString& oid, const QString& value) {
    const QString id = oid.trimmed(), text = value.trimmed();
    if (!accepted(id, text)) return;
    XmlNode item =
        m_applicant.child(QStringLiteral("SubjectDirectoryAtributes")).add(QStringLiteral("SubjectDirectoryAtribute"));
    item.set(QStringLiteral("DirectoryOID"), id);
    item.set(QStringLiteral("DirectoryValue"), text);
}

void ApplicantWriter::altname(const QString& oid, const QString& value) {
    const QString id = oid.trimmed(), text = value.trimmed();
    if (!accepted(id, text)) return;
    XmlNode item =
        m_applicant.child(QStringLiteral("SubjectAlternateNames")).add(QStringLiteral("SubjectAlternateName"));
    item.set(QStringLiteral("AlterNameOID"), id);
    item.set(QStringLiteral("AlterNameOIDValue"), text);
}

void ApplicantWriter::extension(const QString& oid, const QString& value) {
    const QString id = oid.trimmed(), text = value.trimmed();
    if (!accepted(id, text)) return;
    XmlNode item = m_applicant.child(QStringLiteral("Extensions")).add(QStringLiteral("Extension"));
    item.set(QStringLiteral("ExtensionOID"), id);
    item.set(QStringLiteral("ExtensionValue"), text);
    item.child(QStringLiteral("Critical")).setTrueFalse(false);
}

void ApplicantWriter::document(const QString& oid, const QString& description, const QString& reference,
                               const QString& entity) {
    const QString id = oid.trimmed(), text = description.trimmed();
    // Only the description decides whether the document is written; the entity and the reference
    // may be empty.
    if (!accepted(id, text)) return;
    XmlNode item = m_applicant.child(QStringLiteral("Attributes"))
                       .child(QStringLiteral("Documentation"))
                       .add(QStringLiteral("Document"));
    item.set(QStringLiteral("Description"), text);
    item.set(QStringLiteral("Entidad"), entity.trimmed());
    item.set(QStringLiteral("DocumentoRef"), reference.trimmed());
    item.child(QStringLiteral("References")).set(QStringLiteral("ExtensionOID"), id);
}

void ApplicantWriter::mailweb(const QString& email, const QString& web) {
    // The item is added unconditionally, and rfc822Name is set even when the address is empty.
    XmlNode item =
        m_applicant.child(QStringLiteral("SubjectAlternateNames")).add(QStringLiteral("SubjectAlternateName"));
    item.set(QStringLiteral("rfc822Name"), email.trimmed());
    if (!web.trimmed().isEmpty()) item.addText(QStringLiteral("dNSName"), web.trimmed());
}

void ApplicantWriter::namesdns(const QString& email, const QString& lines, const QString& directoryName) {
    XmlNode item =
        m_applicant.child(QStringLiteral("SubjectAlternateNames")).add(QStringLiteral("SubjectAlternateName"));
    // Unlike mailweb(), an empty address is left out here, and the address is not trimmed.
    if (!email.isEmpty()) item.set(QStringLiteral("rfc822Name"), email);
    item.set(QStringLiteral("DirectoryName"), directoryName);
    for (const QString& line : lines.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) item.addText(QStringLiteral("dNSName"), line.trimmed());
}

}  // namespace tessaly
