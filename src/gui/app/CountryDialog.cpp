/*
 * Fills a combo box with the names from countryEntries and hands the chosen position to the
 * CountryChoice, which decides whether the dialog may close. The launcher runs the dialog modally
 * and turns its result into a bool.
 */
#include "gui/app/CountryDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

CountryDialog::CountryDialog(CountryChoice& choice, QWidget* parent)
    : QDialog(parent), m_choice(choice), m_list(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Selección del País."));
    setModal(true);
    auto* question =
        new QLabel(QStringLiteral("Seleccione la Autoridad de Certificación que emitirá los certificados:"), this);
    question->setWordWrap(true);
    // The items keep the order of countryEntries; sorting the combo would break the match with the
    // index that initialIndex gives and accept takes.
    for (const TCountryEntry& entry : countryEntries()) m_list->addItem(entry.name);
    m_list->setCurrentIndex(m_choice.initialIndex());

    auto* accept = new QPushButton(QStringLiteral("Aceptar"), this);
    accept->setObjectName(QStringLiteral("btAceptar"));
    accept->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("btCancelar"));
    connect(accept, &QPushButton::clicked, this, &CountryDialog::onAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
}

void CountryDialog::onAccept() {
    // When the CountryChoice refuses the index, the dialog stays open for another selection; the
    // inner accept() is QDialog's and closes it.
    if (m_choice.accept(m_list->currentIndex())) accept();
}

bool CountryDialogLauncher::chooseCountry(CountryChoice& choice) {
    CountryDialog dialog(choice);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tessaly
