/*
 * Edits the descriptive texts of the subscriber, one group of five fields at a time.
 * ExtensionGroupsBox lists the groups and opens a fresh modal ExtensionEditor for the one chosen.
 * The editor reads the five values from the data module when built and writes them back through
 * setField on saving; nothing here posts the record. Field names and inputs are matched by
 * position, so the order given by fields() must stay the same in reading, layout and writing.
 */
#include "gui/dossier/ExtensionEditor.h"

#include "core/store/TDM.h"
#include "gui/shared/GuardedSlot.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// The table in which the fields of all the groups are read and written.
const QString kTitular = QStringLiteral("titular");

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    return made;
}

}  // namespace

// The suffix digit is appended to the main name, so "C90" gives C90, C901, C902, C903, C904. Index
// 0 is the main text and index n is suffix n, which the editor's layout relies on.
QStringList TExtensionGroup::fields() const {
    QStringList all{field};
    for (int suffix = 1; suffix <= 4; ++suffix) all.append(field + QString::number(suffix));
    return all;
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The order here is the order of the rows on the page.
const QList<TExtensionGroup>& extensionGroups() {
    static const QList<TExtensionGroup> groups = {
        {"C90", "Aspectos profesionales o empresariales descriptivos de la actividad"},
        {"C92", "Marcas o denominaciones comerciales que emplea."},
        {"C93", "Ámbito geográfico en que desarrolla su actividad"},
        {"C94", "Direciones de sedes, teléfonos, fax, sitios web de localizacion,  etc."},
        {"C95", "Compañías con las que se relaciona. Reseñar el tipo de vinculo."},
        {"C96", "Entidades bancarias con las que mantiene relaciones."},
        {"C97", "Información económica referida a su actividad."},
    };
    return groups;
}

// The operator interface is not kept as a member: the save slot captures it by reference, so it
// must outlive the dialog.
ExtensionEditor::ExtensionEditor(TDM& tdm, IOperator& op, TExtensionGroup group, QWidget* parent)
    : QDialog(parent), m_tdm(tdm), m_group(std::move(group)) {
    setObjectName(QStringLiteral("FormExtensiones"));
    setWindowTitle(QStringLiteral("Extensiones"));
    auto* form = new QFormLayout;
    for (const QString& field : m_group.fields()) {
        auto* input = new QLineEdit(this);
        input->setObjectName(field);
        input->setMinimumWidth(360);
        m_inputs.append(input);
    }
    form->addRow(new QLabel(m_group.description, this));
    form->addRow(QStringLiteral("Texto principal:"), m_inputs[0]);
    form->addRow(new QLabel(QStringLiteral("Sufijos:"), this));
    for (int suffix = 1; suffix <= 4; ++suffix) form->addRow(QString::number(suffix), m_inputs[suffix]);

    auto* save = button(QStringLiteral("Guardar"), QStringLiteral("btGuardar"), this);
    auto* cancel = button(QStringLiteral("Cancelar"), QStringLiteral("btCancelar"), this);
    auto* clear = button(QStringLiteral("Borrar"), QStringLiteral("btBorrar"), this);
    auto* close = button(QStringLiteral("Cerrar"), QStringLiteral("btCerrar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch(1);
    for (QPushButton* each : {save, cancel, close}) buttons->addWidget(each);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Writes all five values, changed or not, so inputs emptied beforehand are stored as blank
    // texts. accept comes last: if a write throws, the dialog is not closed as accepted.
    connect(save, &QPushButton::clicked, this, [this, &op] {
        runGuarded(op, [this] {
            const QStringList fields = m_group.fields();
            for (int i = 0; i < fields.size(); ++i) m_tdm.setField(kTitular, fields[i], m_inputs[i]->text());
            accept();
        });
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        showStored();
        reject();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        for (QLineEdit* input : std::as_const(m_inputs)) input->clear();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    showStored();
}

// Overwrites whatever was typed with the stored values, both when the dialog is built and when it
// is cancelled.
void ExtensionEditor::showStored() {
    const QStringList fields = m_group.fields();
    for (int i = 0; i < fields.size(); ++i) m_inputs[i]->setText(m_tdm.fieldValue(kTitular, fields[i]).toString());
}

ExtensionGroupsBox::ExtensionGroupsBox(TDM& tdm, IOperator& op, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gbExtensiones"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 8, 0, 0);
    int row = 0;
    for (const TExtensionGroup& group : extensionGroups()) {
        auto* description = new QLabel(group.description, this);
        description->setWordWrap(true);
        auto* open = button(QStringLiteral("Aceptar"), QStringLiteral("bt") + group.field, this);
        grid->addWidget(description, row, 0);
        // The row advances here, after the description has used it, so text and button share one
        // row. With seven groups the last button below lands on row 7.
        grid->addWidget(open, row++, 1);
        // The group is copied into the slot, while the data module and the operator interface are
        // captured by reference and must outlive this box.
        connect(open, &QPushButton::clicked, this, [this, &tdm, &op, group] {
            // The editor lives on the stack for one modal run, so each opening reads the stored
            // values anew.
            ExtensionEditor editor(tdm, op, group, this);
            editor.exec();
        });
    }
    auto* bits = button(QStringLiteral("Activar opción  Bits de Control"), QStringLiteral("Button3"), this);
    grid->addWidget(bits, row, 0, 1, 2, Qt::AlignLeft);
    connect(bits, &QPushButton::clicked, this, &ExtensionGroupsBox::activateControlBits);
}

}  // namespace tessaly
