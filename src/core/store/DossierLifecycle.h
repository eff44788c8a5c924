#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace tessaly {

class DossierViews;
class IOperator;
class IRegistrationAuthority;
class SqlCipherDatabase;
class TableStore;
class TableHandle;
struct TDMSettings;
struct TDossierWindowState;

// What happens to a dossier's rows when it is saved, deleted or changed one
// field at a time: the child rows a new dossier gets, the values a save
// derives, the history row of every change.
class DossierLifecycle {
public:
    DossierLifecycle(DossierViews& views, TableStore& store, const TDMSettings& settings,
                     IRegistrationAuthority& authority, const TDossierWindowState& windowState);

    // Before ViewMain posts: child views post, the common name, authority,
    // transmission date and the window's document choices are set.
    void beforeSave(TableHandle& main);
    // After ViewMain posted: a history row, and the child rows of a new dossier.
    void afterSave(TableHandle& main);

    // Deletes the current dossier with its child rows and a history row.
    // With an operator, asks first; false when the operator declines.
    bool deleteDossier(IOperator* op);
    // Deletes the current attached document, asking first unless FORCED.
    bool deleteDocument(IOperator* op, bool forced);

    // See TDM::fieldValue.
    QVariant fieldValue(const QString& table, const QString& field);
    // See TDM::setField.
    void setField(const QString& table, const QString& field, const QVariant& value);
    // See TDM::addRow.
    void addRow(const QString& table, const QList<QPair<QString, QVariant>>& values);

private:
    enum class EditKind { None, Insert, Update, Delete };

    void createChildRows(qint64 code);
    void writeHistory(const QString& action);
    void deleteChildRows(qint64 code);

    DossierViews& m_views;
    // The store, not its connection: maintenance may open the connection again.
    SqlCipherDatabase& database();
    TableStore& m_store;
    const TDMSettings& m_settings;
    IRegistrationAuthority& m_authority;
    const TDossierWindowState& m_windowState;
    EditKind m_edit = EditKind::None;
};

}  // namespace tessaly
