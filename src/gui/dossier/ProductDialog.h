#pragma once

#include "core/dossier/ProductChoice.h"

#include <QDialog>

class QComboBox;
class QLabel;

namespace tessaly {

class IOperator;

// "Solicitud de Servicio." (TFFormNuevoProducto): the product of a new
// dossier, its type, variant, modality and key, under the offer rules.
class ProductDialog : public QDialog {
    Q_OBJECT
public:
    ProductDialog(const QList<TProductType>& types, QString isoCountry, bool level1, IOperator& op,
                  QWidget* parent = nullptr);

    productchoice::TProductSelection selection() const;
    // baceptarClick: the checks in their order; closes with OK when they all pass.
    void baceptarClick();

private:
    QString chosenType() const;
    void typeChanged();
    void rebuildKeys();

    QList<TProductType> m_types;
    QString m_isoCountry;
    bool m_level1;
    IOperator& m_op;
    QComboBox* m_type;
    QLabel* m_variantLabel;
    QComboBox* m_variant;
    QComboBox* m_modality;
    QComboBox* m_key;
};

}  // namespace tessaly
