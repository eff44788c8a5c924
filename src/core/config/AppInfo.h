#pragma once

#include <QString>

namespace tessaly {

// A value of a program file's version information. The programs of this
// project carry the values CMake writes into TessalyVersion.h; any other file
// has none and gives "Sin Versión". An item that does not exist throws
// std::runtime_error("No existe esa informacion en este ejecutable").
// "OficialVersion" (any case) is FileVersion up to its second dot.
QString GetAppInfo(const QString& item, const QString& filePath);

}  // namespace tessaly
