#pragma once

#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tessaly::test {

// A new dossier store, with the current layout and reference rows, in a
// throw-away folder, opened through the data module for the operator of
// authority 7. Tests that need an older or damaged store make their own.
class TempStore {
public:
    TempStore();

    // A new, saved dossier through the window's road (code from the clock,
    // defaults, save) of TYPE with VALUES: "Field" of titular, or
    // "table.Field" of a child table (set once the dossier is saved).
    // CODE, when given, replaces the code from the clock.
    using Values = QList<QPair<QString, QVariant>>;
    qint64 newDossier(const QString& type, const Values& values = {}, std::optional<qint64> code = std::nullopt);

    QTemporaryDir dir;
    TDMSettings settings;
    FixedRegistrationAuthority authority{7, QStringLiteral("7")};
    std::unique_ptr<TDM> tdm;
};

}  // namespace tessaly::test
