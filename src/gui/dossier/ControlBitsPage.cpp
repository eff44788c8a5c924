/*
 * Edits three fields of the "titular" record: the control bits, the currency and the maximum
 * amount. load() fills the controls and remembers what they then show; commit() compares the
 * controls with that and writes the fields that differ. After load() the bit boxes are disabled
 * even when some are ticked, until activate() or the operator enables them. The two "Adjuntar"
 * boxes are not stored themselves: they are derived from the values, and their click handlers
 * reset those values when unticked.
 */
#include "gui/dossier/ControlBitsPage.h"

#include "core/store/TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessaly {
namespace {

const QString kTitular = QStringLiteral("titular");
constexpr int kBitCount = 36;

}  // namespace

ControlBitsPage::ControlBitsPage(TDM& tdm, QWidget* parent)
    : QWidget(parent),
      m_tdm(tdm),
      m_attachBits(new QCheckBox(QStringLiteral("Adjuntar Bits de Control"), this)),
      m_attachCurrency(new QCheckBox(QStringLiteral("Adjuntar  moneda"), this)),
      m_currency(new QComboBox(this)),
      m_amount(new QLineEdit(this)) {
    setObjectName(QStringLiteral("Atributos"));
    m_attachBits->setObjectName(QStringLiteral("CheckBox2"));
    m_attachCurrency->setObjectName(QStringLiteral("CheckBox1"));
    m_currency->setObjectName(QStringLiteral("Moneda"));
    m_amount->setObjectName(QStringLiteral("Limite"));
    // Limits what the operator can type; setText() in load() does not pass through the validator.
    m_amount->setValidator(new QIntValidator(0, 999999999, m_amount));
    m_currency->addItem(QString());
    m_currency->addItems({"AUD", "CAD", "CHF", "DDK", "EUR", "GBP", "JPY", "NOK", "SEK", "USD"});

    auto* grid = new QGridLayout;
    for (int i = 0; i < kBitCount; ++i) {
        auto* box = new QCheckBox(QString::number(i), this);
        box->setObjectName(QStringLiteral("BC_Atr_%1").arg(i));
        m_bits.append(box);
        // Nine boxes to a row, four rows in all: box 13 goes to row 1, column 4.
        grid->addWidget(box, i / 9, i % 9);
    }
    auto* money = new QFormLayout;
    money->addRow(m_attachCurrency);
    money->addRow(QStringLiteral("Moneda:"), m_currency);
    money->addRow(QStringLiteral("Importe máximo:"), m_amount);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_attachBits);
    layout->addLayout(grid);
    layout->addLayout(money);
    layout->addStretch(1);

    // The operator's clicks only: loading and activating set the box without clearing the bits.
    connect(m_attachBits, &QCheckBox::clicked, this, [this](bool ticked) {
        for (QCheckBox* box : std::as_const(m_bits)) {
            box->setEnabled(ticked);
            if (!ticked) box->setChecked(false);
        }
    });
    connect(m_attachCurrency, &QCheckBox::clicked, this, [this](bool ticked) {
        m_currency->setEnabled(ticked);
        m_amount->setEnabled(ticked);
        // Proposes the euro when no currency is chosen yet; a currency already chosen stays.
        if (ticked && m_currency->currentText().isEmpty()) m_currency->setCurrentText(QStringLiteral("EUR"));
        // Unticking goes back to the blank entry and "0", the state load() reads as no currency
        // attached, and commit() then stores those values if they differ from the loaded ones.
        if (!ticked) {
            m_currency->setCurrentIndex(0);
            m_amount->setText(QStringLiteral("0"));
        }
    });
}

// Character i stands for box i, so the text is 36 characters long whatever the length of the
// stored one. Disabled boxes count as well.
QString ControlBitsPage::bits() const {
    QString text;
    for (const QCheckBox* box : m_bits) text += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

void ControlBitsPage::load() {
    const QString stored = m_tdm.fieldValue(kTitular, QStringLiteral("atr0_35")).toString();
    // A missing character leaves its box unticked.
    for (int i = 0; i < kBitCount; ++i) m_bits[i]->setChecked(i < stored.size() && stored[i] == QLatin1Char('1'));
    // Taken from the boxes and not from the stored text, so padding is not mistaken for a change:
    // a stored "101" shows as "101" followed by 33 zeros, and commit() writes nothing until a box
    // changes.
    m_loadedBits = bits();
    m_currency->setCurrentText(m_tdm.fieldValue(kTitular, QStringLiteral("Moneda")).toString().trimmed());
    m_amount->setText(QString::number(m_tdm.fieldValue(kTitular, QStringLiteral("Limite")).toLongLong()));
    m_loadedCurrency = m_currency->currentText();
    m_loadedAmount = m_amount->text();
    m_attachBits->setChecked(false);
    for (QCheckBox* box : std::as_const(m_bits)) box->setEnabled(false);
    // setChecked() does not emit clicked(), so the handlers stay out of this and the enabling is
    // done by hand below. An amount other than "0" ticks the box even without a currency.
    m_attachCurrency->setChecked(!m_loadedCurrency.isEmpty() || m_loadedAmount != QLatin1String("0"));
    m_currency->setEnabled(m_attachCurrency->isChecked());
    m_amount->setEnabled(m_attachCurrency->isChecked());
}

// Ticks "Adjuntar Bits de Control" and enables the boxes together, according to the bits now
// shown. With no bit set, both are left off.
bool ControlBitsPage::activate() {
    const bool anySet = bits().contains(QLatin1Char('1'));
    m_attachBits->setChecked(anySet);
    for (QCheckBox* box : std::as_const(m_bits)) box->setEnabled(anySet);
    return anySet;
}

void ControlBitsPage::commit() {
    if (bits() != m_loadedBits) m_tdm.setField(kTitular, QStringLiteral("atr0_35"), bits());
    if (m_currency->currentText() != m_loadedCurrency)
        m_tdm.setField(kTitular, QStringLiteral("Moneda"), m_currency->currentText());
    // An emptied box differs from "0" as text and is written as 0, since toLongLong() gives 0 for
    // text that is not a number.
    if (m_amount->text() != m_loadedAmount)
        m_tdm.setField(kTitular, QStringLiteral("Limite"), m_amount->text().toLongLong());
    // The values just written become the new reference, so a second commit() without edits writes
    // nothing.
    m_loadedBits = bits();
    m_loadedCurrency = m_currency->currentText();
    m_loadedAmount = m_amount->text();
}

}  // namespace tessaly
