// An INI file as the token's Corvex.ini and the caption file are read and rewritten.
#include "core/shared/IniFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tessaly::IniFile ini = tessaly::IniFile::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    ini.value(QStringLiteral("AR"), QStringLiteral("7"));
    ini.hasSection(QStringLiteral("BUTTONS"));
    ini.setValue(QStringLiteral("AR"), QStringLiteral("7"), QStringLiteral("100"));
    ini.removeSection(QStringLiteral("Rutas"));
    // What is rewritten reads back with the value it was given.
    if (tessaly::IniFile::parse(ini.toBytes()).value(QStringLiteral("AR"), QStringLiteral("7")) != QLatin1String("100"))
        __builtin_trap();
    return 0;
}
