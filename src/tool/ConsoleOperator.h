#pragma once

#include "core/shared/IOperator.h"

namespace tessaly {

// The command-line tool has no operator at hand: messages go to standard
// error and every question is answered "no".
class ConsoleOperator : public IOperator {
public:
    void ShowMessageOK(const QString& title, const QString& message, const QString& details = {}) override;
    void ShowMessageSevere(const QString& title, const QString& message, const QString& details = {}) override;
    bool askYesNo(const QString& title, const QString& question) override;
    TAvisoResult TFAviso(const TAvisoRequest& request) override;
};

}  // namespace tessaly
