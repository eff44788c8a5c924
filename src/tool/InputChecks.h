#pragma once

#include <QStringList>

namespace tessaly {

// "check nif|nie|cif|email VALUE ...", "check ccc BANK BRANCH CONTROL ACCOUNT",
// "check letter NUMBER" (ARGS without "check"): the exit status; UsageError
// for anything else.
int runInputCheck(const QStringList& args);

}  // namespace tessaly
