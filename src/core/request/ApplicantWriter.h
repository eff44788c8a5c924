#pragma once

#include "core/request/RequestDocuments.h"

namespace tessaly {

// Writes the items of one ApplicationForm's Applicant: each routine trims the
// identifier and value and writes nothing for an empty value or for an
// identifier on the type's suppression list (OidsLess_<type>.cfg beside the
// program; plain substring tests, see suppressed()).
class ApplicantWriter {
public:
    ApplicantWriter(XmlNode applicant, const QString& type, const QString& applicationFolder,
                    TApplicationFormBuild& build);

    XmlNode& applicant() { return m_applicant; }
    TApplicationFormBuild& build() { return m_build; }
    // Adds TEXT to the build's warnings unless it is there already.
    void warn(const QString& text);

    void attribute(const QString& oid, const QString& value);  // InsertarEnDocXML
    void directory(const QString& oid, const QString& value);  // InsertarEnDocSubjectDirectoryAtributeXML
    void altname(const QString& oid, const QString& value);    // InsertarEnDocSubjectAlternateNamesOIDXML
    void extension(const QString& oid, const QString& value);  // InsertarEnDocExtensionXML
    void document(const QString& oid, const QString& description, const QString& reference,
                  const QString& entity);  // InsertarEnDocDocumentXML
    // InsertarEnDocSubjectAlternateNamesXML with one web address and no directory name.
    void mailweb(const QString& email, const QString& web);
    // InsertarEnDocSubjectAlternateNamesXML2: one dNSName per non-blank line of LINES.
    void namesdns(const QString& email, const QString& lines, const QString& directoryName);

private:
    // EliminiarOID: true when OID is on the suppression list.
    bool suppressed(const QString& oid);
    bool accepted(const QString& oid, const QString& value);

    XmlNode m_applicant;
    TApplicationFormBuild& m_build;
    QString m_listPath;
    std::optional<QString> m_list;  // joined lines; none when the file is missing
    QStringList m_entries;
};

// The first COUNT characters of TEXT, never splitting a character that takes two UTF-16 units.
QString leftCharacters(const QString& text, qsizetype count);

}  // namespace tessaly
