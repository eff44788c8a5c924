#pragma once

#include "core/request/RequestDossier.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace tessaly {

class RequestDocument;
class TCertificateAR;

// The operator's RA certificate as the documents show it.
struct TOperatorCertificate {
    QString commonName, surnames, nif, nifPersona, companyName, professionalTitle;
    QString level1, level2;  // the RA level records (2.999.1.42.2 and 2.999.1.42.4)
    QString address, town, country, telephone, fax, email;
    QString raKind;  // 2.999.1.42.2, .3, .4 and .9 trimmed and joined

    static TOperatorCertificate from(const TCertificateAR& certificate);
};

// Everything a template is filled from besides the dossier.
struct TDocumentContext {
    QString isoCountry = QStringLiteral("es");
    QString language = QStringLiteral("ESP");  // "ESP" or "CAT"
    const RequestDocument* request = nullptr;  // the ApplicationForm, for the attributes table
    TOperatorCertificate operatorCertificate;
    QString operatorLocator;
    QString deviceId, secondDeviceId;  // {UID}
    // Session values of section "CONTRATO".
    QString imagesAddress;  // urlimgVELOR: the authority's image server (used when connected)
    QString companyImage;   // urlimgAR
    QString signatureCaption, signatureCaptionCatalan;  // FirmaAR, FirmaAR_CAT
    bool connected = false;
    QDateTime now = QDateTime::currentDateTime();
    bool timeFromService = false;  // NOW came from the time service
};

// replaceValues: TEMPLATE with the dossier's, operator's and device's values in
// its placeholders, in the order that lets the sentence placeholders expand
// first. Dossier values are HTML-escaped; placeholders no step fills stay.
QString replaceValues(const QString& templateText, const TRequestDossier& dossier, const TDocumentContext& context);

// A finished document: a placeholder no step filled is left out (and traced),
// never printed or signed as it stands.
QString withoutPlaceholders(const QString& html);

// The date as the documents write it ("a 07 d'abril de 2024"); letters start with "el ".
QString documentDate(const QDateTime& when, const QString& language, bool withTime, bool letter);

// TEXT with &, <, > and " written as entities, and characters Windows-1252
// cannot hold as numeric references, so the template's bytes can carry it.
QString escapeHtml(const QString& text);

}  // namespace tessaly
