/*
 * Flattens the settings records into lists of named values, so that code can walk a record without
 * knowing its members. Names and order are written out by hand, which means a member added to a
 * struct stays out of its list until a row is added here. The values are copies taken at the time
 * of the call, and empty strings and false flags are listed like the others.
 */
#include "core/config/ServiceSettings.h"

namespace tessaly {

QList<QPair<QString, QString>> TURLAddresses::fields() const {
    // The list is built in three steps because documentos, whose length varies, sits in the middle
    // of the record. These 14 entries come before it.
    QList<QPair<QString, QString>> out = {
        {QStringLiteral("update_mono"), update_mono},
        {QStringLiteral("update_multi"), update_multi},
        {QStringLiteral("update_ar"), update_ar},
        {QStringLiteral("Contrato"), Contrato},
        {QStringLiteral("nif_contrato"), nif_contrato},
        {QStringLiteral("BBDD_VELOR"), BBDD_VELOR},
        {QStringLiteral("nuevo_AR"), nuevo_AR},
        {QStringLiteral("pet_curso"), pet_curso},
        {QStringLiteral("Host"), Host},
        {QStringLiteral("update_hash"), update_hash},
        {QStringLiteral("update_hash_nuevo"), update_hash_nuevo},
        {QStringLiteral("url_avisos"), url_avisos},
        {QStringLiteral("url_correo"), url_correo},
        {QStringLiteral("manual"), manual},
    };
    // Names count from 1 while the index counts from 0, so documentos[0] becomes "documentos1". An
    // empty list adds no entry.
    for (qsizetype i = 0; i < documentos.size(); ++i)
        out.append({QStringLiteral("documentos%1").arg(i + 1), documentos[i]});
    // Appended after the documents to keep the record's order: with two documents the result has
    // 14 + 2 + 6 = 22 entries.
    out.append({{QStringLiteral("info_update"), info_update},
                {QStringLiteral("webservice_init"), webservice_init},
                {QStringLiteral("webservice_facturacion"), webservice_facturacion},
                {QStringLiteral("webservice_nuevapeticion"), webservice_nuevapeticion},
                {QStringLiteral("CheckWS2SendMail"), CheckWS2SendMail},
                {QStringLiteral("WS2SendMail"), WS2SendMail}});
    return out;
}

// This order is not the order in which URLManager::readCountryBlock reads the flags from the file,
// so neither list can serve as an index into the other.
QList<QPair<QString, bool>> TTiposCertificados::fields() const {
    return {{QStringLiteral("Clase2PerFisica"), Clase2PerFisica},
            {QStringLiteral("Clase2PerJuridica"), Clase2PerJuridica},
            {QStringLiteral("CertificadoREA"), CertificadoREA},
            {QStringLiteral("CertificadoInmediato"), CertificadoInmediato},
            {QStringLiteral("CertEmpleadoPublico"), CertEmpleadoPublico},
            {QStringLiteral("CertOrganoAdministrativo"), CertOrganoAdministrativo},
            {QStringLiteral("CertColegiado"), CertColegiado},
            {QStringLiteral("CertRDE"), CertRDE},
            {QStringLiteral("CertEntidadSinPJ"), CertEntidadSinPJ},
            {QStringLiteral("CertARPF"), CertARPF},
            {QStringLiteral("CertARPJ"), CertARPJ},
            {QStringLiteral("CertApliCodigoCifradoPF"), CertApliCodigoCifradoPF},
            {QStringLiteral("CertApliCodigoCifradoPJ"), CertApliCodigoCifradoPJ},
            {QStringLiteral("CertSSL"), CertSSL}};
}

// An empty property keeps its row, so the result has five entries whatever was loaded.
QList<QPair<QString, QString>> TConfigExtendedAndService::fields() const {
    return {{QStringLiteral("ExtendedPropertiesCountry"), ExtendedPropertiesCountry},
            {QStringLiteral("ServicePropertiesPkcs10"), ServicePropertiesPkcs10},
            {QStringLiteral("ServicePropertiesPkcs7"), ServicePropertiesPkcs7},
            {QStringLiteral("ServicePropertiesOcsp"), ServicePropertiesOcsp},
            {QStringLiteral("ServicePropertiesTimeStamp"), ServicePropertiesTimeStamp}};
}

}  // namespace tessaly
