#pragma once

#include "core/request/RequestDossier.h"
#include "core/request/XmlNode.h"
#include "core/token/RequestDevice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tessaly {

class CertificatePolicies;
struct TTiposCertificados;

// The options of a build (Generate ID passes includeAllData false).
struct TRequestOptions {
    bool includeAllData = false;
    bool includePseudonym = false;
    bool includeBrandName = false;
    bool includeDistributorBrandName = false;
    bool includeUsageLimits = false;
};

// What the documents take from outside the dossier.
struct TRequestEnvironment {
    QString isoCountry = QStringLiteral("es");  // chosen at start-up, lower case
    QString programVersion;                     // file version of the program
    QString applicationFolder;                  // where OidsLess_<type>.cfg are read
    QString authorityWebAddress;                // the authority's public site ("https://host")
    // From the operator's RA certificate.
    QString raExtension19_1;  // its extension 2.999.1.19.1
    QString raExtension42_1;  // its extension 2.999.1.42.1
    QString raNif;
    // The session store's "SUSCRIPCION" / "PARTNER._<NIF>" value; none when the store is not available.
    std::optional<QString> partner;
    bool testCertificates = false;  // "CertificadosPrueba" / "Estado" is "On"
    TRequestDevice device;
};

// A file of the dossier to be packed with the request: SOURCE goes into the
// package as PACKAGENAME (the builders only list it; the pipeline copies it).
struct TStagedFile {
    QString source;
    QString packageName;
    bool exists = false;
    QString documentType;  // TipoDoc ("DNI", "PoderR.", "Constitución", ...)
};

// The certificate-definition document with what its build has to say.
struct TApplicationFormBuild {
    RequestDocument ApplicationForm = RequestDocument::NewApplicationForm();
    QStringList warnings;  // texts for the operator, in order, each once
    QList<TStagedFile> staging;
    // Token-serial extensions (2.999.1.47.1) written in this build; the
    // pipeline adds the serial itself when this is still zero.
    int tokenSerialExtensions = 0;
};

// The documents a request carries.
struct TRequestDocuments : TApplicationFormBuild {
    RequestDocument ApplicationExtraForm = RequestDocument::NewApplicationExtraForm();
    std::optional<RequestDocument> course;  // only when the dossier has students on a course
    RequestDocument ApplicationLeyendsForm = RequestDocument::NewApplicationLeyends();
};

// A dossier whose values the documents cannot carry; names every such field.
class RequestError : public std::runtime_error {
public:
    explicit RequestError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// GenerarXMLID: the certificate-definition document of the dossier.
TApplicationFormBuild GenerarXMLID(const TRequestDossier& dossier, const TRequestEnvironment& environment,
                                   const CertificatePolicies& policies, const TRequestOptions& options);
// The administrative-data document.
RequestDocument GenerarXMLExtra(const TRequestDossier& dossier, const TRequestEnvironment& environment);
// The course document; none when the dossier has no student on a course.
std::optional<RequestDocument> GenerarCurso(const TRequestDossier& dossier);
// The legend document with the authority's statement.
RequestDocument GenerarXMLLeyendas();

// All four, as Generate ID builds them. RequestError when a value cannot be
// carried or a stored date does not read.
TRequestDocuments buildRequestDocuments(const TRequestDossier& dossier, const TRequestEnvironment& environment,
                                        const CertificatePolicies& policies, const TRequestOptions& options = {});

// A profile the operator may add to a dossier: caption and key (empty for none).
struct TTypeCertificatesAdd {
    QString caption;
    QString Key;
};
// The extra profiles the profile dialog offers.
QList<TTypeCertificatesAdd> SelectExtraTypeCertificate(bool raLevel1, const TTiposCertificados& switches,
                                                       bool complete);

}  // namespace tessaly
