#pragma once

#include "core/dossier/PageLayout.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tessaly {

// What the rules read of one dossier: the text of each field of its rows
// (booleans as "1"/"0"), the countries its lookups resolve to, the kinds of
// its attached documents, and the e-mail of the operator's certificate.
struct TDossierRecord {
    QString isoCountry = QStringLiteral("es");
    // Field texts by lower-cased field name, per table ("titular", "extratitular",
    // "extensiontitular", "facturacion", "alumnoscurso").
    QHash<QString, QHash<QString, QString>> tables;
    // Country names by lower-case ISO code.
    QHash<QString, QString> countries;
    QStringList documentTypes;
    bool billingOpen = true;
    QString operatorEmail;

    QString text(const QString& table, const QString& field) const;
    void set(const QString& table, const QString& field, const QString& value);
};

// What the rules read from the dossier window.
struct TWindowChoices {
    // Positions in the document-type lists: 0 DNI, 1 Tarjeta NIE, 2 Tarjeta de residencia, 3 Pasaporte.
    int subscriberDocumentType = 0;
    int representativeDocumentType = 0;
    int responsibleDocumentType = 0;
    // The "No procede" boxes of the second surnames.
    bool noProcedeSubscriber = false;
    bool noProcedeRepresentative = false;
    bool noProcedeResponsible = false;
    bool billingPanelEnabled = false;
    int collectionMode = 0;           // cobrador
    int paymentForm = 0;              // fpago
    bool subsidisedTraining = false;  // "Solicitar formación subvencionada"
    TLayoutOptions layout;
};

struct TReviewEntry {
    QString message;
    QString page;
};

// The completeness and consistency rules of a dossier before Generate ID,
// with the exact texts the operator reads.
class TDossierValidation {
public:
    static const QString kBaseGenerateID;
    static const QString kBaseAlertas;
    static const QString kBaseContinueError;
    static const QString kBaseContinueReview;

    TDossierValidation(TDossierRecord record, TWindowChoices choices);

    bool canGenerateID();
    void Warnings();
    bool canWork() const;
    // ACTIVEPAGE: the window position of the page being left.
    bool canSecond(int activePage) const;
    // Why the page at ACTIVEPAGE may not be left: the fields canSecond finds
    // empty, each with its page and step, under kBaseContinueError.
    QString leaveReport(int activePage);
    bool introOKMandatario();
    bool introInfoFacturacion();
    // Step number and caption of a page.
    QPair<int, QString> getPaso(const QString& pageName);

    const QList<TReviewEntry>& errors() const { return m_errors; }
    const QList<TReviewEntry>& warnings() const { return m_warnings; }
    bool generateIdLinkShown() const { return m_generateIdLink; }
    bool alertsLinkShown() const { return !m_warnings.isEmpty(); }
    // Messages the window shows on its own (an unknown certificate type).
    const QStringList& notices() const { return m_notices; }

    // The texts of ViewmessageError and ViewmessageWarnings.
    QString errorReport(const QString& basemessage);
    QString warningReport(const QString& basemessage, bool yesnoformat);

    // The stored fields canGenerateID requires of this dossier ("table.field",
    // lower case): the window marks them in red.
    QSet<QString> requiredFields() const;

    // The "filled" test of a field (table.field) or lookup, as the window makes it.
    bool isFilled(const QString& table, const QString& field) const;

private:
    struct Entry {
        QString table;
        QString field;
        QString label;
        QString page;
    };
    enum class ListKind { None, PFis, RD, PSSL, PJUR, EP };

    QString type() const;
    bool isCountry(const char* code) const;
    QList<Entry> list(ListKind kind) const;
    QList<Entry> commonList() const;
    QList<Entry> cursoList() const;
    bool allFilled(const QList<Entry>& entries) const;
    // The fields that must be filled before the page at ACTIVEPAGE is left.
    QList<Entry> requiredToLeave(int activePage) const;
    ListKind listForGenerateID() const;
    ListKind listForWork() const;
    QString subscriberPage() const;
    void addError(const QString& message, const QString& page) { m_errors.append({message, page}); }
    bool require(const Entry& entry);
    void warnNIF(const QString& message, const QString& nif, const QString& page);
    void warnNIE(const QString& message, const QString& lengthMessage, const QString& page, const QString& nie);
    QString reportLines(const QList<TReviewEntry>& entries, bool alwaysWithPage);

    TDossierRecord m_record;
    TWindowChoices m_choices;
    QList<bool> m_enabled;
    QList<TReviewEntry> m_errors;
    QList<TReviewEntry> m_warnings;
    bool m_generateIdLink = false;
    QString m_lastCaption;
    QStringList m_notices;
};

}  // namespace tessaly
