#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;

namespace tessaly {

class IOperator;
class TDM;

// One descriptive extension of the subscriber: its main text (C90, C92 …
// C97) and four suffixes (C901 … C904 for C90, and so on).
struct TExtensionGroup {
    QString field;               // the main text's field
    QString description;         // what the group describes
    QStringList fields() const;  // the main text then the four suffixes
};
const QList<TExtensionGroup>& extensionGroups();

// "Extensiones": the editor of one group. "Guardar" writes the five values
// and closes, "Cancelar" shows the stored values again and closes, "Borrar"
// empties the inputs without writing, "Cerrar" closes.
class ExtensionEditor : public QDialog {
    Q_OBJECT
public:
    ExtensionEditor(TDM& tdm, IOperator& op, TExtensionGroup group, QWidget* parent = nullptr);

private:
    void showStored();

    TDM& m_tdm;
    TExtensionGroup m_group;
    QList<QLineEdit*> m_inputs;
};

// The groups on the "Extensiones" page: each description with its "Aceptar".
class ExtensionGroupsBox : public QWidget {
    Q_OBJECT
public:
    ExtensionGroupsBox(TDM& tdm, IOperator& op, QWidget* parent = nullptr);

signals:
    // "Activar opción  Bits de Control".
    void activateControlBits();
};

}  // namespace tessaly
