#include "gui/dossier/ExtraExtensionsPage.h"

#include "core/store/DossierProfiles.h"
#include "core/store/TDM.h"
#include "gui/shared/GuardedSlot.h"
#include "gui/store/TFFormAddModifyProfile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly {

ExtraExtensionsPage::ExtraExtensionsPage(TDM& tdm, IOperator& op, QWidget* parent)
    : QWidget(parent), m_tdm(tdm), m_operator(op), m_profiles(new QTableWidget(0, 3, this)) {
    setObjectName(QStringLiteral("tbExtensionExtra"));
    m_profiles->setObjectName(QStringLiteral("dbgExtensiones"));
    m_profiles->setHorizontalHeaderLabels(
        {QStringLiteral("Descripcion"), QStringLiteral("Extensión"), QStringLiteral("Valor")});
    m_profiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_profiles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_profiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_profiles->verticalHeader()->hide();
    m_profiles->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString& text, const char* name, const std::function<void()>& work) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        buttons->addWidget(button);
        m_changers.append(button);
        connect(button, &QPushButton::clicked, this, [this, work] { runAndReload(work); });
    };
    add(QStringLiteral("&Nuevo"), "btNuevaExtension", [this] {
        ProfileDialogLauncher dialog(this);
        DossierProfiles(m_tdm, m_operator).addProfile(dialog);
    });
    add(QStringLiteral("&Modificar"), "btModificarExtension", [this] {
        if (!standOnChosen()) return;
        ProfileDialogLauncher dialog(this);
        DossierProfiles(m_tdm, m_operator).editProfile(dialog);
    });
    add(QStringLiteral("&Eliminar"), "btEliminarExtension", [this] {
        if (standOnChosen()) DossierProfiles(m_tdm, m_operator).deleteProfile();
    });
    buttons->addStretch(1);
    connect(m_profiles, &QTableWidget::cellDoubleClicked, this, [this] { m_changers[1]->click(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_profiles);
    layout->addLayout(buttons);
}

void ExtraExtensionsPage::load() {
    // The chosen extension stays chosen when the list is read again.
    const QTableWidgetItem* chosen = m_profiles->item(m_profiles->currentRow(), 1);
    const QString kept = chosen ? chosen->text() : QString();
    m_profiles->setRowCount(0);
    TableHandle& profiles = m_tdm.view(View::viewperfiles);
    if (m_tdm.ViewMain().isEmpty() || !profiles.isOpen()) return;
    profiles.forEachRow({QStringLiteral("descripcion"), QStringLiteral("perfil"), QStringLiteral("valor")},
                        [this, &kept](const ListedRow& row) {
                            const int at = m_profiles->rowCount();
                            m_profiles->insertRow(at);
                            for (int column = 0; column < 3; ++column)
                                m_profiles->setItem(at, column, new QTableWidgetItem(row.value(column).toString()));
                            if (!kept.isEmpty() && row.value(1).toString() == kept) m_profiles->setCurrentCell(at, 0);
                            return true;
                        });
    // The value takes the room the description and the key leave.
    for (int column : {0, 1}) m_profiles->resizeColumnToContents(column);
}

void ExtraExtensionsPage::setEditable(bool editable) {
    for (QPushButton* button : std::as_const(m_changers)) button->setEnabled(editable);
}

bool ExtraExtensionsPage::standOnChosen() {
    const QTableWidgetItem* chosen = m_profiles->item(m_profiles->currentRow(), 1);
    // A dossier holds each profile once: its key finds the row.
    return chosen && m_tdm.view(View::viewperfiles).locate(QStringLiteral("perfil"), chosen->text());
}

void ExtraExtensionsPage::runAndReload(const std::function<void()>& work) {
    runGuarded(m_operator, work);
    load();
}

}  // namespace tessaly
