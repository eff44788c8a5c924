#pragma once

#include <QString>

namespace tessaly {

// The HTML text without the paragraph whose opening tag carries id="IdParrafo".
// A text without that paragraph comes back unchanged.
QString ExtraerParrafo(const QString& html, const QString& IdParrafo);
// Leading and trailing blanks and control characters removed.
QString EliminarBlancos(const QString& text);

}  // namespace tessaly
