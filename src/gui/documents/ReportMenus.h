#pragma once

class QMenu;
class QWidget;

namespace tessaly {

class IOperator;
class TDM;

namespace reportmenus {

// "Expedientes por estado": the six reports, each in the print preview (print, or save as PDF).
QMenu* printMenu(TDM& tdm, IOperator& op, QWidget* parent);
// The same six reports as files of delimited values, with a count line.
QMenu* exportMenu(TDM& tdm, IOperator& op, QWidget* parent);

}  // namespace reportmenus
}  // namespace tessaly
