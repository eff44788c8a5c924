#pragma once

#include "core/shared/IOperator.h"

namespace tessaly {

// The command-line tool has no operator at hand: messages go to standard
// error and every question is answered "no" (or "yes", when the command was told so).
class ConsoleOperator : public IOperator {
public:
    void answerYes(bool yes) { m_yes = yes; }

    void ShowMessageOK(const QString& title, const QString& message, const QString& details = {}) override;
    void ShowMessageSevere(const QString& title, const QString& message, const QString& details = {}) override;
    bool askYesNo(const QString& title, const QString& question) override;
    TAvisoResult TFAviso(const TAvisoRequest& request) override;

private:
    bool m_yes = false;
};

}  // namespace tessaly
