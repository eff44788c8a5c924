#pragma once

#include "core/documents/PdfForms.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

// The two forms of a subsidy application.
enum class TSubsidyForm { Application, Minimis };

// The form's template and base PDF, from the program's resources.
std::optional<TXMLMARLO_XML> subsidyFormTemplate(TSubsidyForm form);
QByteArray subsidyFormBasePdf(TSubsidyForm form);

// The classes of the national classification of economic activities,
// each "CODE-Description" (four-digit codes, in code order).
const QStringList& cnaeClasses();
// The first class whose text begins with SECTOR; -1 when SECTOR is empty or begins none.
int cnaeClassFor(const QString& sector);

}  // namespace tessaly
