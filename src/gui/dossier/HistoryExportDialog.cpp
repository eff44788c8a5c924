/*
 * Asks the operator which days of history to export and whether to remove the exported rows. Two
 * radio buttons choose between every row and a range, and the two date pickers are enabled only
 * while the range is chosen. The dialog itself exports nothing: after it is accepted, its caller
 * reads the answer through days() and removeAfterwards().
 */
#include "gui/dossier/HistoryExportDialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly {
namespace {

// Both pickers start at the current day, so a range accepted untouched runs from today to today.
QDateEdit* dayPicker(const char* name, QWidget* parent) {
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return picker;
}

}  // namespace

HistoryExportDialog::HistoryExportDialog(QWidget* parent)
    : QDialog(parent),
      m_all(new QRadioButton(QStringLiteral("Todos"), this)),
      m_between(new QRadioButton(QStringLiteral("Entre "), this)),
      m_first(dayPicker("dtpDesde", this)),
      m_last(dayPicker("dtpHasta", this)),
      m_remove(new QCheckBox(QStringLiteral("Eliminar registros despues de la exportación"), this)) {
    setObjectName(QStringLiteral("TFExportarHistorico"));
    setWindowTitle(QStringLiteral("Exportar Histórico"));
    m_all->setObjectName(QStringLiteral("rbTodos"));
    m_between->setObjectName(QStringLiteral("rbEntre"));
    m_remove->setObjectName(QStringLiteral("chkEliminar"));
    m_all->setChecked(true);
    // Also run once by hand below, because toggled fires only on a change and the pickers have to
    // start disabled under the default choice.
    const auto followChoice = [this] {
        m_first->setEnabled(m_between->isChecked());
        m_last->setEnabled(m_between->isChecked());
    };
    // Listening to one button is enough: radio buttons with the same parent exclude each other, so
    // choosing the other one toggles this one off.
    connect(m_between, &QRadioButton::toggled, this, followChoice);
    followChoice();

    auto* range = new QHBoxLayout;
    range->addWidget(m_between);
    range->addWidget(m_first);
    range->addWidget(new QLabel(QStringLiteral("y"), this));
    range->addWidget(m_last);
    range->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbExportar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_all);
    layout->addLayout(range);
    layout->addWidget(m_remove);
    layout->addWidget(buttons);
}

std::optional<THistoryDays> HistoryExportDialog::days() const {
    // The pickers hold a date even while disabled, so the radio button decides, not the dates.
    if (m_all->isChecked()) return std::nullopt;
    return THistoryDays{m_first->date(), m_last->date()};
}

bool HistoryExportDialog::removeAfterwards() const {
    return m_remove->isChecked();
}

}  // namespace tessaly
