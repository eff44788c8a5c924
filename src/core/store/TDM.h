#pragma once

#include "core/store/CertificatePolicies.h"
#include "core/store/DossierDuplicate.h"
#include "core/store/DossierViews.h"
#include "core/store/DossierWindowState.h"
#include "core/store/TableHandle.h"
#include "core/store/TableStore.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tessaly {

class DossierLifecycle;
class IOperator;
class IRegistrationAuthority;

// Where the store lives and the workstation values its rules read.
struct TDMSettings {
    QString appDir;             // the store is DB/flashP.tdb below it
    QString workstationFolder;  // request folders are made in it
    QString storePassword;
    QString isoCountry = QStringLiteral("es");
    QString documentsAddress;                     // for the policy data of a new store
    QString chkusb = QStringLiteral("1");         // facturacion/chkusb
    QString gestcobros2_0 = QStringLiteral("1");  // facturacion/gestcobros2_0
};

// The data module: the front the rest of the program uses. It opens the
// dossier store and its views, hands the window's events to the dossier
// lifecycle, and gives dossier codes and request folders.
class TDM {
public:
    TDM(TDMSettings settings, IRegistrationAuthority& authority);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Creates a new store file with the current layout and reference rows;
    // refuses to replace an existing one.
    static void createStore(const TDMSettings& settings);
    static QString storePath(const QString& appDir);

    // Opens the store and its views; StoreError when it cannot.
    void initDataBase();
    void finalizeDataBase();
    // Runs WORK on the store's file (PATH) with the store closed, then opens it
    // again and reads the views anew: the compaction and the repair.
    void whileStoreClosed(const std::function<void(const QString& path)>& work);
    bool isOpen() const { return FdbInicializado; }

    TableStore& store() { return *m_store; }
    TableHandle& view(View name) { return (*m_views)[name]; }
    TableHandle& ViewMain() { return m_views->main(); }

    // --- what the window's controls hold for a new or saved dossier
    TDossierWindowState windowState;

    qint64 FLastIdBD = 0;
    bool HasExtensionExtra = false;

    // --- codes and folders
    static qint64 GenerateIDFromTime(const QDateTime& now = QDateTime::currentDateTime());
    // Makes the next automatic code higher than CODE; false when CODE is not
    // above the highest dossier code, negative, or above the 32-bit range.
    bool updateCodeUnique(qint64 code);
    void updateLastIDAR();
    // Starts a new dossier in ViewMain with a code from the clock, as the window does.
    void appendDossier();
    QString NombreCarpetaSolicitud();
    // Creates the request folder of the current dossier, and its "bio" subfolder.
    void CrearCarpetaSolicitud();
    void CrearCarpetaSolicitudDpl(const QString& code, const QString& authority);

    // Copies dossier CODE into a new pending dossier (see duplicateDossier)
    // and makes the copy the current dossier of ViewMain.
    TDuplicate DuplicateRecord(qint64 code);

    // Deletes the current dossier with its child rows and a history row.
    // With an operator, asks first; false when the operator declines.
    bool deleteDossier(IOperator* op);

    // Deletes the current attached document, asking first unless forced.
    bool deleteDocument(IOperator* op);
    bool vForzarBorradoDoc = false;

    // The window's own test of each row the main list considers (OnFilterRecordMain).
    void setFilterRecordMain(TableHandle::RowFilter accept);

    // Sets the document-type choices and the company-data box from the
    // current dossier's stored texts, as the window does when it moves.
    void syncWindowStateFromDossier();

    // The policy look-ups of the request assembly for the current dossier.
    QString GetPoliticaTipoCertificado(const QString& certificateType, TTipoUsoCertificado usage, TTipoEp epKind,
                                       TTipoSSLoSede sslOrSeatKind, bool withoutArc);
    CertificatePolicies policies() { return CertificatePolicies(m_store->database(), m_settings.isoCountry); }

    // Sets FIELD of the current dossier's row in TABLE ("titular" or a child
    // table) through the view the window edits it in. A child row is written
    // at once (made when the dossier has none); the titular row waits for
    // ViewMain().post(). Keyed child tables (perfiles, subvencion2007) take the
    // row's key as FIELD: "perfiles", "2.999.1.3" sets that profile's value.
    // StoreError when the value cannot be set or its row is not written.
    void setField(const QString& table, const QString& field, const QVariant& value);
    // The value of FIELD of the current dossier's row of TABLE (as setField
    // names them); null when the dossier has no such row yet.
    QVariant fieldValue(const QString& table, const QString& field);
    // Adds a row with VALUES to a child table whose rows the operator adds
    // one by one (ExtensionDoc, alumnoscurso) for the current, saved dossier.
    void addRow(const QString& table, const QList<QPair<QString, QVariant>>& values);

    // Filters the main list by a part of the common name and by state
    // ("Pendiente", "Completado", or empty for all), within the operator's
    // authority once it is known (setListAuthority).
    void filterMain(const QString& name, const QString& state);
    // The operator's authority in table ar: row NUMBER keeps LEVEL1 (LEVEL2
    // when the certificate has no level-1 reference), unless it holds LEVEL2 already.
    void registerOperatorAuthority(int number, const QString& level1, const QString& level2);
    // The list shows the dossiers of AR = LOCATOR (none when blank) and, with
    // the switch FiltrarAR on, also AR = NUMBER.
    void setListAuthority(const QString& locator, std::optional<int> number);
    // Hands VISIT the FIELDS of every dossier that filter lists, in the main
    // list's order, reading only what those fields need. ViewMain stays where it is.
    void listMain(const QString& name, const QString& state, const QStringList& fields,
                  const TableHandle::RowVisitor& visit);
    // As listMain, for the dossiers of the main list's authority that ALSO takes.
    void listMainWhere(const Filter& also, const QStringList& fields, const TableHandle::RowVisitor& visit);

private:
    void wireMainView();
    void wireChildRules();
    QString requestFolder(const QString& code, const QString& authority) const;
    Filter mainListFilter(const QString& name, const QString& state) const;
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;

    TDMSettings m_settings;
    IRegistrationAuthority& m_authority;
    // Declared in this order so the views and the lifecycle go before the store.
    std::unique_ptr<TableStore> m_store;
    std::unique_ptr<DossierViews> m_views;
    std::unique_ptr<DossierLifecycle> m_lifecycle;
    bool FdbInicializado = false;
    TableHandle::RowFilter m_mainRowFilter;
    QString m_listLocator;
    std::optional<int> m_listAuthorityNumber;
};

}  // namespace tessaly
