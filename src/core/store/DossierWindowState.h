#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

class TableHandle;

// The document types as stored, by list position.
const QStringList& documentTypeTexts();
// The list position of a stored text; an empty or unknown text shows as 0.
int documentTypePosition(const QString& text);

// What the main window's controls hold when a dossier is created or saved.
// The store keeps these choices in its rows; the window shows them in lists.
struct TDossierWindowState {
    // Positions in the document-type list: 0 DNI, 1 Tarjeta NIE, 2 Tarjeta de residencia, 3 Pasaporte.
    int subscriberDocumentType = 0;
    int representativeDocumentType = 0;
    int responsibleDocumentType = 0;
    bool includeCompanyData = false;  // "Incluir datos de la empresa en el certificado"
    QString keyLength;
    QString algorithm;
    int serverCertificateKind = 0;
    std::optional<QList<QPair<QString, QString>>> Perfil;  // profiles chosen for the new dossier
    QString FKeyCursoDefault;
    int FNewExpress = 0;
    QString FDocExpress;

    // Sets the document-type choices and the company-data box from a
    // dossier's stored texts, as the window shows them when it moves there.
    void loadFrom(const TableHandle& main, const TableHandle& extratitular, const TableHandle& extensionTitular);
};

}  // namespace tessaly
