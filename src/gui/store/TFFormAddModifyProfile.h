#pragma once

#include "core/store/DossierProfiles.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tessaly {

class TableHandle;

// "Extensión": choose a profile definition and type its value. "Aceptar" is
// enabled only while the chosen definition is listed (ViewInList).
class TFFormAddModifyProfile : public QDialog {
    Q_OBJECT
public:
    explicit TFFormAddModifyProfile(QWidget* parent = nullptr);

    // Lists the definitions of DEFINITIONS and selects the one named by OID (or the first).
    void setDataSetProfile(TableHandle& definitions, const QString& oid = QString());
    QString getValor() const;
    void setValor(const QString& value);
    void setEnabledList(bool enabled);
    bool getEnabledList() const;
    // The OID of the chosen definition.
    QString chosenOid() const;

    QPushButton* acceptButton() const { return m_accept; }
    QComboBox* definitionList() const { return m_list; }

private:
    void refreshAccept();

    struct Definition {
        QString oid;
        bool listed;
    };
    QList<Definition> m_definitions;
    QComboBox* m_list;
    QLineEdit* m_value;
    QPushButton* m_accept;
};

// Shows the dialog modally for the profile operations of the core.
class ProfileDialogLauncher : public IProfileDialog {
public:
    explicit ProfileDialogLauncher(QWidget* parent = nullptr) : m_parent(parent) {}
    bool chooseProfile(TableHandle& definitions, QString& oid, QString& valor) override;

private:
    QWidget* m_parent;
};

}  // namespace tessaly
