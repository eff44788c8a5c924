// An enciphered settings file as the settings store reads it: decipher, parse,
// walk the path language over it.
#include "core/crypto/FileCipher.h"
#include "core/settings/utilsxml.h"
#include "core/shared/XmlText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& plain :
         {bytes, tessaly::filecipher::decipher(bytes, QStringLiteral("frase")).value_or(QByteArray())}) {
        QDomDocument document;
        if (!tessaly::parseXml(plain, document)) continue;
        const QDomElement root = document.documentElement();
        for (const char* path :
             {"ROOT.others.country", "ROOT.Others.PROXY_HOST", "ROOT.a(?b=c).d", "ROOT.x(y=z)", "ROOT.(=v)"})
            tessaly::utilsxml::GetNodeValue(tessaly::utilsxml::searchValue(root, QString::fromLatin1(path)));
    }
    return 0;
}
