/*
 * Collects delimited lines in a byte buffer that grows with each addLine. Ask canWrite first:
 * addLine does not refuse a value, it writes '?' for what Windows-1252 lacks.
 */
#include "core/shared/TCSVMarlo.h"

#include "core/shared/Cp1252.h"

#include <algorithm>

namespace tessaly {
namespace {

QString quoted(const QString& value) {
    return QLatin1Char('"') + value + QLatin1Char('"');
}

}  // namespace

void TCSVMarlo::addLine(const QStringList& values) {
    QStringList cells;
    for (const QString& value : values) cells.append(quoted(value));
    // The values a and b give "a";"b", and an empty value still gives its pair of quotes.
    m_bytes += cp1252::fromUnicode(cells.join(QLatin1Char(';')));
    m_bytes += "\r\n";
}

bool TCSVMarlo::canWrite(const QStringList& values) const {
    return std::all_of(values.cbegin(), values.cend(), [](const QString& value) { return cp1252::canEncode(value); });
}

}  // namespace tessaly
