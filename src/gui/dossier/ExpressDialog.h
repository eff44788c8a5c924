#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tessaly {

class IOperator;
class TDM;

// "Nuevo Expediente Express" (TFFormModalNuevoExpedienteExpress): the short
// capture of an express AA dossier being inserted: operator, name, surnames,
// tax number and e-mail. "Terminar" saves and closes; "Siguiente" saves and
// offers the request at once; anything else discards the new dossier.
class ExpressDialog : public QDialog {
    Q_OBJECT
public:
    // OPERATORFIELD shows "Operador : " (the dossier's C90); GENERATEID runs
    // the launch of the request without device preparation; IDENTITYCAPTURE
    // adds the identity document to the saved dossier, from the scanner or from files.
    ExpressDialog(TDM& tdm, IOperator& op, QString isoCountry, bool operatorField, std::function<void()> generateId,
                  std::function<void(bool fromScanner)> identityCapture, QWidget* parent = nullptr);

private:
    void refreshButtons();
    bool save();
    void next();
    void captureIdentity(bool fromScanner);

    TDM& m_tdm;
    IOperator& m_operator;
    std::function<void()> m_generateId;
    std::function<void(bool fromScanner)> m_captureIdentity;
    QWidget* m_fields;
    QWidget* m_actions;
    QLineEdit* m_operatorName;
    QLineEdit* m_name;
    QLineEdit* m_surname1;
    QLineEdit* m_surname2;
    QLineEdit* m_taxNumber;
    QLineEdit* m_email;
    QPushButton* m_finish;
    QPushButton* m_next;
    QPushButton* m_cancel;
    QPushButton* m_scan;
    QPushButton* m_browse;
    QLabel* m_documents;
};

}  // namespace tessaly
