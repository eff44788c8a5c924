/*
 * Puts XML handling on top of the file cipher: content is enciphered into a file, or deciphered
 * and parsed into a document. DesencriptarXML() is the shared path, which ComprobarEncrip() uses
 * as a check and OpenXML() as a loader. Success there means that the bytes deciphered and also
 * parsed as XML.
 */
#include "core/crypto/XmlFileCipher.h"

#include "core/crypto/FileCipher.h"
#include "core/shared/Trace.h"
#include "core/shared/XmlText.h"

#include <QDomProcessingInstruction>
#include <QFile>
#include <QFileInfo>

namespace tessaly {

bool EncriptarFicheroStream(const QByteArray& content, const QString& path, const QString& passPhrase) {
    return encriptFile2(content, path, passPhrase);
}

// Parsing is the guard against enciphering twice: on a second run the enciphered bytes fail
// parseXml() and the file stays as it is.
bool EncriptarFichero(const QString& path, const QString& passPhrase) {
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        trace(QStringLiteral("EncriptarFichero: cannot read %1").arg(path));
        return true;
    }
    const QByteArray content = file.readAll();
    // Closed before encriptFile2() writes to the same path.
    file.close();
    QDomDocument plain;
    if (!parseXml(content, plain)) return true;
    // The bytes as they are, so the deciphered file is exactly what was there.
    return encriptFile2(content, path, passPhrase);
}

bool DesencriptarXML(QDomDocument& document, const QString& path, const QString& passPhrase) {
    const auto plain = decipherFile(path, passPhrase);
    QString error;
    // When deciphering itself fails, parseXml() is not reached and the traced error text stays
    // empty.
    if (plain && parseXml(*plain, document, &error)) return true;
    trace(QStringLiteral("DesencriptarXML: %1 is not readable XML %2").arg(path, error));
    return false;
}

bool ComprobarEncrip(const QString& path, const QString& passPhrase) {
    if (!QFileInfo::exists(path)) return true;
    QDomDocument document;
    return DesencriptarXML(document, path, passPhrase);
}

bool DesencriptarXML2(const QString& sourcePath, const QString& targetPath, const QString& passPhrase) {
    return decriptFile2(sourcePath, targetPath, passPhrase);
}

QDomDocument OpenXML(const QString& path, const QString& passPhrase) {
    QDomDocument document;
    // Trimming decides the mode only: a phrase of blanks reads plain XML, while " a " is handed on
    // with its spaces.
    if (!passPhrase.trimmed().isEmpty()) {
        DesencriptarXML(document, path, passPhrase);
        return document;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !parseXml(file.readAll(), document))
        trace(QStringLiteral("OpenXML: cannot read %1").arg(path));
    return document;
}

QByteArray CrearXMLStream(const QStringList& lines) {
    QDomDocument document;
    QString error;
    if (!parseXml(lines.join(QLatin1Char('\n')).toUtf8(), document, &error)) {
        trace(QStringLiteral("CrearXMLStream: %1").arg(error));
        return {};
    }
    // Lines that already begin with an XML declaration keep it, since Qt's DOM holds it as a
    // processing instruction.
    if (!document.firstChild().isProcessingInstruction())
        document.insertBefore(document.createProcessingInstruction(
                                  QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")),
                              document.firstChild());
    return serializeXml(document);
}

}  // namespace tessaly
