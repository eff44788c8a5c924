#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace tessaly {

class ApplicationContext;
class IOperator;

namespace subsidymenu {

// The toolbar's "Subvención" menu for the dossier on screen: the two ways of
// generating the application and, once a signed application exists, viewing
// its forms and saving its package elsewhere. READY checks the token and
// saves the shown dossier (false: nothing opens); AFTERWARDS shows the dossier
// again once the wizard closed.
QMenu* subsidyMenu(ApplicationContext& context, IOperator& op, std::function<bool()> ready,
                   std::function<void()> afterwards, QWidget* parent);

}  // namespace subsidymenu
}  // namespace tessaly
