/*
 * Calls the work synchronously and turns a std::exception into a trace line and then a severe
 * message, both with its text read in the local 8-bit encoding.
 */
#include "gui/shared/GuardedSlot.h"

#include "core/shared/IOperator.h"
#include "core/shared/Trace.h"

#include <QString>

#include <exception>

namespace tessaly {

void runGuarded(IOperator& op, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        const QString text = QString::fromLocal8Bit(error.what());
        trace(QStringLiteral("window: %1").arg(text));
        op.ShowMessageSevere(QStringLiteral("Tessaly"), text);
    }
}

}  // namespace tessaly
