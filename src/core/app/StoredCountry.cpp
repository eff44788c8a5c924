/*
 * Reads the country of operation from the enciphered configuration file: decipher, find the
 * element, take its text, check the code. A failure at one of these steps gives no value, so a
 * caller cannot tell the causes apart.
 */
#include "core/app/StoredCountry.h"

#include "core/app/Environment.h"
#include "core/crypto/XmlFileCipher.h"
#include "core/settings/utilsxml.h"

#include <QFileInfo>

namespace tessaly {
namespace {

// The text of an element that holds text and nothing else.
std::optional<QString> textContent(const QDomElement& element) {
    if (element.isNull() || !element.firstChildElement().isNull()) return std::nullopt;
    // An empty element has a null first child, which is not text, so it yields no value rather
    // than an empty string.
    const QDomNode child = element.firstChild();
    if (!child.isText()) return std::nullopt;
    return child.nodeValue();
}

}  // namespace

std::optional<QString> ReadStoredCountry(const QString& configuracionXml, const QString& passPhrase) {
    QDomDocument document;
    if (!QFileInfo::exists(configuracionXml) || !DesencriptarXML(document, configuracionXml, passPhrase))
        return std::nullopt;
    const auto code = textContent(utilsxml::searchValue(document.documentElement(), kStoredCountryPath));
    if (!code || !isValidCountryCode(*code)) return std::nullopt;
    return code;
}

}  // namespace tessaly
