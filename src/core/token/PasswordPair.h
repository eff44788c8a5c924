#pragma once

#include <QString>

namespace tessaly {

// Why a password typed twice is refused ("" when it is accepted): the two
// entries differ, or it is shorter than MINIMUMLENGTH (0: any length).
QString passwordPairProblem(const QString& first, const QString& second, int minimumLength);

}  // namespace tessaly
