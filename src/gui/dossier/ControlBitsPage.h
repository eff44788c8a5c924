#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tessaly {

class TDM;

// "Bits de Control": the 36 control bits of the subscriber (atr0_35, one
// character "0"/"1" per box BC_Atr_i), the currency and the maximum amount.
// "Adjuntar Bits de Control" enables the boxes and unticking it clears them;
// "Adjuntar  moneda" enables the currency and the amount.
class ControlBitsPage : public QWidget {
    Q_OBJECT
public:
    explicit ControlBitsPage(TDM& tdm, QWidget* parent = nullptr);

    void load();
    // Writes what the operator changed; nothing when nothing changed.
    void commit();
    // "Activar opción  Bits de Control": true when some bit is set (the
    // boxes are then offered at once, without showing the page).
    bool activate();

private:
    QString bits() const;

    TDM& m_tdm;
    QList<QCheckBox*> m_bits;
    QCheckBox* m_attachBits;
    QCheckBox* m_attachCurrency;
    QComboBox* m_currency;
    QLineEdit* m_amount;
    QString m_loadedBits, m_loadedCurrency, m_loadedAmount;
};

}  // namespace tessaly
