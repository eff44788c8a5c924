#include "gui/dossier/ReaPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly {

ReaPage::ReaPage(std::function<int()> scanned, std::function<void(int scanned)> invoice, QWidget* parent)
    : QWidget(parent),
      m_scanned(std::move(scanned)),
      m_count(new QLabel(this)),
      m_invoice(new QPushButton(QStringLiteral("Factura &Proforma"), this)) {
    setObjectName(QStringLiteral("tbsExtraRea"));
    m_count->setObjectName(QStringLiteral("lblDigitalizados"));
    m_invoice->setObjectName(QStringLiteral("btFacturaProforma"));
    m_invoice->setEnabled(bool(invoice));
    // The count as it stands when the invoice is asked for: the operator may have corrected it.
    connect(m_invoice, &QPushButton::clicked, this, [this, invoice = std::move(invoice)] {
        load();
        invoice(m_scanned());
    });
    auto* note = new QLabel(QStringLiteral("Los documentos digitalizados se cuentan en la página «Documentos»."), this);
    note->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_invoice);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_count);
    layout->addWidget(note);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void ReaPage::showEvent(QShowEvent* event) {
    load();
    QWidget::showEvent(event);
}

void ReaPage::load() {
    m_count->setText(QStringLiteral("Documentos digitalizados: %1").arg(m_scanned()));
}

}  // namespace tessaly
