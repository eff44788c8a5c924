// An answer of the authority's servers as the transceiver reads it: declared
// encoding, XML parse, the answer's code and text.
#include "core/settings/utilsxml.h"
#include "core/shared/XmlText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QDomDocument answer;
    if (!tessaly::parseXml(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), answer)) return 0;
    const QDomElement root = answer.documentElement();
    for (const char* path : {"RESPUESTA.CODIGO", "RESPUESTA.DESCRIPCION", "respuesta(?tipo=error).texto"})
        tessaly::utilsxml::GetNodeValue(tessaly::utilsxml::searchValue(root, QString::fromLatin1(path)));
    tessaly::serializeXml(answer);
    return 0;
}
