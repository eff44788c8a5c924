#pragma once

#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"

#include <QTemporaryDir>

#include <memory>

namespace tessaly::test {

// A new dossier store, with the current layout and reference rows, in a
// throw-away folder, opened through the data module for the operator of
// authority 7. Tests that need an older or damaged store make their own.
class TempStore {
public:
    TempStore();

    QTemporaryDir dir;
    TDMSettings settings;
    FixedRegistrationAuthority authority{7, QStringLiteral("7")};
    std::unique_ptr<TDM> tdm;
};

}  // namespace tessaly::test
