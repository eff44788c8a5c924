/*
 * Lets the operator pick a profile definition and type a value for it. setDataSetProfile copies
 * the table's rows into m_definitions and the combo box in step, so one index serves both;
 * refreshAccept and chosenOid rely on that. ProfileDialogLauncher wraps the whole exchange: fill,
 * run, and copy the choice back.
 */
#include "gui/store/TFFormAddModifyProfile.h"

#include "core/store/TableHandle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

TFFormAddModifyProfile::TFFormAddModifyProfile(QWidget* parent)
    : QDialog(parent),
      m_list(new QComboBox(this)),
      m_value(new QLineEdit(this)),
      m_accept(new QPushButton(QStringLiteral("Aceptar"), this)) {
    setWindowTitle(QStringLiteral("Extensión"));
    setModal(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(m_accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QComboBox::currentIndexChanged, this, &TFFormAddModifyProfile::refreshAccept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Extension extra"), this));
    layout->addWidget(m_list);
    layout->addWidget(new QLabel(QStringLiteral("Valor"), this));
    layout->addWidget(m_value);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_accept);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The list is still empty here, so the accept button starts disabled.
    refreshAccept();
}

void TFFormAddModifyProfile::setDataSetProfile(TableHandle& definitions, const QString& oid) {
    m_list->clear();
    m_definitions.clear();
    int selected = 0;
    for (definitions.first(); !definitions.eof(); definitions.next()) {
        const QString definitionOid = definitions.text(QStringLiteral("OID"));
        // The size before the append is the index this row is about to get: with two rows stored,
        // a match on the third gives 2. Without a match the first row stays selected; with
        // several, the last one wins.
        if (definitionOid.compare(oid, Qt::CaseInsensitive) == 0) selected = int(m_definitions.size());
        // Stored before the combo box item, because adding the first item makes it current and
        // calls refreshAccept at once, which looks the row up here.
        m_definitions.append({definitionOid, definitions.value(QStringLiteral("ViewInList")).toBool()});
        m_list->addItem(definitions.text(QStringLiteral("Descripcion")));
    }
    m_list->setCurrentIndex(m_definitions.isEmpty() ? -1 : selected);
    // Called explicitly because setCurrentIndex sends no signal when the index does not change, as
    // when the first row is the one wanted.
    refreshAccept();
}

void TFFormAddModifyProfile::refreshAccept() {
    const int index = m_list->currentIndex();
    // The index is -1 while nothing is chosen, so the range test must come before the lookup.
    m_accept->setEnabled(index >= 0 && index < m_definitions.size() && m_definitions[index].listed);
}

QString TFFormAddModifyProfile::getValor() const {
    return m_value->text();
}
void TFFormAddModifyProfile::setValor(const QString& value) {
    m_value->setText(value);
}
void TFFormAddModifyProfile::setEnabledList(bool enabled) {
    m_list->setEnabled(enabled);
}
bool TFFormAddModifyProfile::getEnabledList() const {
    return m_list->isEnabled();
}

QString TFFormAddModifyProfile::chosenOid() const {
    const int index = m_list->currentIndex();
    return index >= 0 && index < m_definitions.size() ? m_definitions[index].oid : QString();
}

// OID and VALOR go in as the initial selection and text and come back as the operator's choice; on
// cancel both keep their values.
bool ProfileDialogLauncher::chooseProfile(TableHandle& definitions, QString& oid, QString& valor) {
    TFFormAddModifyProfile dialog(m_parent);
    dialog.setDataSetProfile(definitions, oid);
    dialog.setValor(valor);
    if (dialog.exec() != QDialog::Accepted) return false;
    oid = dialog.chosenOid();
    valor = dialog.getValor();
    return true;
}

}  // namespace tessaly
