#pragma once

#include <QList>
#include <QString>

namespace tessaly {

// The pages of the dossier detail, in window order (the order gives the step numbers).
enum TDossierPage {
    tbsTitularFisica,
    tbsTitularJuridica,
    tbsRepresentante,
    tbsResponsableOld,
    tbsResponsable,
    tbsExtensiones,
    tbsRDE,
    tbsAcreditacion,
    tbmandatario,
    tbExtensionExtra,
    TSDocumentos,
    tbCursos,
    Atributos,
    tbsExtraRea,
    tbsSSL,
    tbsACC,
    tbsAR,
    tbsColegiado,
    tbsOtros,
    tbsOpcionesAvanzadas,
    TabSheet2,
    tbsFacturacion,
    tbsActa,
    TSHistorico,
    kDossierPageCount
};

struct TPageInfo {
    QString name;
    QString caption;
};

const QList<TPageInfo>& dossierPages();
// The page of a name, or -1.
int dossierPageIndex(const QString& name);

// What besides the certificate type decides which pages are enabled.
struct TLayoutOptions {
    bool hasExtensionExtra = false;  // some profile definition is listed
    bool controlBitsActive = false;  // "Activar opción  Bits de Control"
    bool reaProfile = false;         // the dossier has the profile REAPRE or REAC
    bool testCertificates = false;   // feature switch CertificadosPrueba
};

// Which pages a dossier of TYPE shows, by page.
QList<bool> enabledPages(const QString& type, const TLayoutOptions& options);

// The text above the documents list: what a request of TYPE must carry
// attached. In Ecuador the identity card is "CI", not "DNI".
QString documentsHint(const QString& type, const QString& isoCountry);

}  // namespace tessaly
