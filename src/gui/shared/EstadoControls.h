#pragma once

class QWidget;

namespace tessaly {

// Enables or disables a window's controls, walking the tree of child widgets.
// Editors, labels and buttons are switched without looking inside them; the
// page named "tbsActa" keeps its content as it is; tab pages and tab widgets
// are never switched themselves, only what they hold.
void EstadoControls(QWidget* control, bool enabled);

}  // namespace tessaly
