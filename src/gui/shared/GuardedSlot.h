#pragma once

#include <functional>

namespace tessaly {

class IOperator;

// Runs the work of a slot: an exception is traced and shown to the operator,
// never left to cross Qt's event loop.
void runGuarded(IOperator& op, const std::function<void()>& work);

}  // namespace tessaly
