#pragma once

#include <functional>

class QWidget;

namespace tessaly {

class ApplicationContext;
class IOperator;

// The main window's issuing entries, each over the program's context: the
// current dossier of its data module and the operator's certificate with the
// token session opened at the start.
namespace issuingentries {

// "Generar ID" for the current dossier (on line or off line as the window
// works), in the "Generar ID" dialog; AFTERWARDS refreshes the window's list.
// False when the program must end (a post after the acceptance failed).
bool generateId(ApplicationContext& context, IOperator& op, QWidget* parent, const std::function<void()>& afterwards);

// "Enviar Pendientes": the publication dialog over the pending folder;
// AFTERWARDS refreshes the window's list.
void sendPending(ApplicationContext& context, IOperator& op, QWidget* parent, const std::function<void()>& afterwards);

// "Lista Pendientes": the maintenance dialog of the pending folder.
void listPending(ApplicationContext& context, IOperator& op, QWidget* parent);

}  // namespace issuingentries
}  // namespace tessaly
