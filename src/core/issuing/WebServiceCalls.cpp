/*
 * Builds the field lists for the billing, registration and request-data services from the open
 * request and the operator's certificate, and acts on what the services answer. The field builders
 * only read: a view without a row gives empty strings, so a missing value goes out as an empty
 * field. EnviarDatosFacturacion ties two of the lists together, since some answers to the billing
 * call lead to registering the operator and sending the bill again. WebserviceInit reports the
 * operator's data and decides whether the program may go on.
 */
#include "core/issuing/WebServiceCalls.h"

#include "core/settings/ICFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/shared/IOperator.h"
#include "core/store/CertificateTypes.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"

#include <QHash>
#include <QLocale>

namespace tessaly {
namespace {

// A closed or empty view reads the same as an empty column. Date columns are put in one fixed
// format, because QVariant's own text for them has a T between date and time.
QString field(TDM& tdm, View view, const char* name) {
    TableHandle& handle = tdm.view(view);
    if (!handle.isOpen() || handle.isEmpty()) return {};
    const QVariant value = handle.value(QString::fromLatin1(name));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value.toString();
}

// Later tests override earlier ones, and an unknown or empty type ends as NIF. "Tarjeta de
// residencia" gives NIE, "Pasaporte" gives PAS, and a text with both NIE and DNI gives NIF.
QString documentCode(const QString& documentType) {
    const QString upper = documentType.toUpper();
    QString code = QStringLiteral("NIF");
    if (upper.contains(QLatin1String("NIE")) || upper.contains(QLatin1String("RESIDENCIA")))
        code = QStringLiteral("NIE");
    if (upper.contains(QLatin1String("PASAPORTE"))) code = QStringLiteral("PAS");
    if (upper.contains(QLatin1String("DNI"))) code = QStringLiteral("NIF");
    return code;
}

QString productNumber(const QString& type) {
    const TCertificateType* entry = certificateType(type);
    return entry ? entry->productNumber : QString();
}

// Code 123 and AR 45 give "123-45". Billing and request data both use it, so the two services
// receive the same text for a request.
QString locator(TDM& tdm) {
    return field(tdm, View::ViewMain, "Codigo") + QLatin1Char('-') + field(tdm, View::ViewMain, "AR");
}

const QString kBillingUnreachable = QStringLiteral("No se ha podido conectar con el Servidor de facturación.\n\r");

}  // namespace

TFormFields billingFields(TDM& tdm, const TIssueDevice& device, bool inmediato, const QDateTime& now) {
    const QString type = field(tdm, View::ViewMain, "TipoCert");
    QString nom, ape, ds, documentType, solInmediato = QStringLiteral("0");
    // The person test comes first, so a type with both rules is billed to the person. A type with
    // neither leaves the names empty, and its document code falls back to NIF.
    if (typeHas(type, TypeRule::BilledToPerson)) {
        nom = field(tdm, View::ViewMain, "Nombre");
        ape = field(tdm, View::ViewMain, "Apellido1") + QLatin1Char(' ') + field(tdm, View::ViewMain, "Apellido2");
        ds = nom + QLatin1Char(' ') + ape;
        documentType = field(tdm, View::ViewMain, "C954");
        // Only the person branch looks at inmediato; a company request goes out with 0 even when
        // the caller passes true.
        solInmediato = inmediato ? QStringLiteral("1") : QStringLiteral("0");
    } else if (typeHas(type, TypeRule::BilledToCompany)) {
        // ds carries the company's name, while nom, ape and the document type are those of its
        // representative, read from another view.
        ds = field(tdm, View::ViewMain, "Denominacion");
        nom = field(tdm, View::extratitular, "NombreRepresentante");
        ape = field(tdm, View::extratitular, "Apellido1Representante") + QLatin1Char(' ') +
              field(tdm, View::extratitular, "Apellido2Representante");
        documentType = field(tdm, View::extratitular, "TipoDocumentoRepresentante");
    }
    // The stored number is an index into this list, so the order of its entries is part of the
    // data format: 1 means COBRA_VELOR, 3 means PREPAGO.
    static const QStringList charging = {"COBRA_AR", "COBRA_VELOR", "SUBVENCION", "PREPAGO", "COBRA_AR_REPRESEN"};
    const QString cobrador = field(tdm, View::facturacion, "cobrador");
    bool known = false;
    const int mode = cobrador.toInt(&known);
    // known matters because toInt gives 0 for text that is no number: without it an empty cobrador
    // would be sent as COBRA_AR. A number outside 0 to 4 gives an empty mode.
    const QString tc = known && mode >= 0 && mode < charging.size() ? charging[mode] : QString();
    const QString cobrado = tc.isEmpty()                         ? QString()
                            : tc == QLatin1String("COBRA_VELOR") ? QStringLiteral("0")
                                                                 : QStringLiteral("1");
    const QString account = field(tdm, View::ViewMain, "mpNumCuenta");
    // The first dash separates the two parts: "ABCD-0012-34" gives the swift text ABCD and the
    // number 0012-34. Without a dash the whole text is the number.
    const qsizetype dash = account.indexOf(QLatin1Char('-'));
    const QString number = dash < 0 ? account : account.mid(dash + 1);
    const QString swift = dash < 0 ? QString() : account.left(dash).trimmed();
    QString prepaid = field(tdm, View::facturacion, "CODPREPAGO");
    // Takes out the fifth character whatever it is: "1234-5678" becomes "12345678". A code of four
    // characters or fewer is left as it is.
    if (prepaid.size() >= 5) prepaid.remove(4, 1);
    return {{"ar_id", field(tdm, View::ViewMain, "AR")},
            {"loc", locator(tdm)},
            {"nom", nom},
            {"ape", ape},
            {"tipo_doc", documentCode(documentType)},
            {"nif", field(tdm, View::ViewMain, "NIFTitular")},
            {"dir", field(tdm, View::ViewMain, "DirFiscal")},
            {"pob", field(tdm, View::ViewMain, "Poblacion")},
            {"prov", field(tdm, View::ViewMain, "Provincia")},
            {"cp", field(tdm, View::ViewMain, "CP")},
            {"pais", field(tdm, View::ViewMain, "iso")},
            {"fp", field(tdm, View::facturacion, "fpago")},
            {"TitularCuenta", field(tdm, View::ViewMain, "mpTitularBankAccount")},
            {"cb", number},
            {"CodSWIFT", swift},
            {"CCCCuenta", number},
            {"CodigoPrepago", prepaid},
            {"tipo_cert", type},
            {"tc", tc},
            {"tipocobro", tc},
            {"estado", "PTE"},
            {"fecha", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {"fechasol", field(tdm, View::extratitular, "fcreacion").replace(QLatin1Char('/'), QLatin1Char('-'))},
            {"ds", ds},
            {"tipodisp", device.deviceType},
            {"id_producto", productNumber(type)},
            {"mail", field(tdm, View::ViewMain, "email")},
            {"SOL_UIDDispositivo", device.deviceUid},
            {"SOL_Inmediato", solInmediato},
            {"Cobrado", cobrado},
            {"OID_2999146", solInmediato}};
}

TFormFields registrationFields(const TCertificateAR& certificate, const QString& arField, const QString& windowTitle,
                               const QDate& today) {
    const auto orZeros = [](const QString& value) {
        return value.trimmed().isEmpty() ? QStringLiteral("0000") : value;
    };
    const QString ds = orZeros(certificate.getExtensionOID(QStringLiteral("2.999.1.42.11")));
    const TCertificateAR::TOperatorRoles roles = certificate.operatorRoles();
    // Each test overrides the one before, so the highest level held wins: ARRN2 with ARRN1 gives
    // 2, and RDE or OAPKI gives 3 whatever else is held. None of these roles leaves -1.
    QString level = QStringLiteral("-1");
    if (roles.ARRN2) level = QStringLiteral("1");
    if (roles.ARRN1) level = QStringLiteral("2");
    if (roles.RDE) level = QStringLiteral("3");
    if (roles.OAPKI) level = QStringLiteral("3");
    const QString serial = certificate.getValueOID(QStringLiteral("2.5.4.5"));
    return {{"aridentificador", arField},
            {"loc", orZeros(certificate.getExtensionOID(QStringLiteral("2.999.1.19.1")))},
            {"nom", certificate.getValueOID(QStringLiteral("2.5.4.42"))},
            {"apes", certificate.getValueOID(QStringLiteral("2.5.4.4"))},
            {"nie", serial},
            {"ds", ds.trimmed().isEmpty() ? QStringLiteral("Vacio") : ds},
            {"versionar", windowTitle},
            {"inmediato", "1"},
            {"nivelar", level},
            {"lastcon", QLocale::system().toString(today, QLocale::ShortFormat)},
            {"nota", "Insertado por Tessaly de Escritorio."},
            {"rdp", "rdp"},
            {"mail", certificate.getEMail()},
            {"telf", "telf"},
            {"numcuenta", "¿NumCuenta?"},
            {"fp", "¿fp?"},
            {"mailfact", "¿MailFact?"},
            {"dc", "¿dc?"},
            {"pc", "¿pc?"},
            {"cc", "¿cc?"},
            {"pac", "¿pac?"},
            {"de", "¿de?"},
            {"pe", "¿pe?"},
            {"ce", "¿ce?"},
            {"pae", "¿pae?"},
            {"despachoid", "despachoid"},
            {"titular", "titular"},
            {"rs", "rs"},
            {"fechaop", "fechaop"},
            {"bajadesp", "bajadesp"},
            {"vencimiento", certificate.notAfter()},
            {"cif", certificate.issuerValue(QStringLiteral("2.5.4.5"))},
            {"empresa", certificate.issuerValue(QStringLiteral("2.5.4.10"))},
            {"cargo", "cargo"},
            {"nsc", serial},
            {"diploma", "¿diploma?"},
            {"fechadiploma", "¿FechaDiploma?"},
            {"foto", "¿foto?"},
            {"clientskype", "clientskype"}};
}

// Unlike the billing fields, this list has no person or company branch: the same columns are read
// for each type, names go out in capitals and the device type is the constant USB.
TFormFields requestDataFields(TDM& tdm, bool inmediato) {
    return {{"NumeroSerieCertificado", field(tdm, View::ViewMain, "AR")},
            {"TipoCertificado", field(tdm, View::ViewMain, "TipoCert")},
            {"Localizador", locator(tdm)},
            {"TipoDocumento", field(tdm, View::ViewMain, "C954")},
            {"NIFCIFNIE", field(tdm, View::ViewMain, "NIFTitular")},
            {"Nombre", field(tdm, View::ViewMain, "Nombre").toUpper()},
            {"Apellidos", field(tdm, View::ViewMain, "Apellido1").toUpper() + QLatin1Char(' ') +
                              field(tdm, View::ViewMain, "Apellido2").toUpper()},
            {"DenominacionSocial", field(tdm, View::ViewMain, "CommonName").toUpper()},
            {"TipoDispositivo", "USB"},
            {"UIDDispositivo", field(tdm, View::extratitular, "uid_usb")},
            {"Inmediato", inmediato ? "1" : "0"}};
}

bool EnviarDatosFacturacion(TWebServices& services, TDM& tdm, const TCertificateAR& certificate, IOperator& op,
                            const TIssueDevice& device, bool inmediato, const QString& windowTitle) {
    const int result =
        services.WebService_DatosFacturacion(billingFields(tdm, device, inmediato, QDateTime::currentDateTime()));
    // 0 is done and -1 ends without a message from here, while -3 tells the operator that billing
    // was not reached. Any other code goes on to register the operator and try again.
    if (result == 0) return true;
    if (result == -1) return false;
    if (result == -3) {
        op.ShowMessageSevere(QStringLiteral("Error"), kBillingUnreachable);
        return false;
    }
    if (!services.WebService_InsertarDatosAR(
            registrationFields(certificate, field(tdm, View::ViewMain, "AR"), windowTitle, QDate::currentDate())))
        return false;
    // One retry only; the fields are built again, so fecha carries the time of this second call.
    if (services.WebService_DatosFacturacion(billingFields(tdm, device, inmediato, QDateTime::currentDateTime())) == 0)
        return true;
    op.ShowMessageSevere(QStringLiteral("Error"), kBillingUnreachable + QLatin1Char(' '));
    return false;
}

bool EnviarDatosBasicosSolicitud(TWebServices& services, TDM& tdm, bool inmediato) {
    return services.WebService_DatosSolicitud(requestDataFields(tdm, inmediato));
}

bool WebserviceInit(TWebServices& services, const TCertificateAR& certificate, ICFSessionManager& settings,
                    const QString& version, const QString& isoCountry, bool& inmediatosAutorizados, QString* message) {
    bool valid = false;
    QString inmediatos;
    const bool answered =
        services.WebService_Init(certificate.getNombre(), certificate.getApellidos(), certificate.getNIF(), valid,
                                 certificate.getLocalizadorDelAR(), certificate.getAR(), inmediatos, version,
                                 certificate.getRazonSocial(), inmediatosAutorizados);
    // Set after the call, so it replaces whatever the service wrote there; the setting is saved as
    // On even when the start is refused below.
    inmediatosAutorizados = true;
    writeSetting(settings, SettingKey::Inmediato, QStringLiteral("On"));
    // Refuses only on a clear answer: a service that did not reply lets the program go on, as does
    // any country code other than a lower-case es.
    if (answered && !valid && isoCountry == QLatin1String("es")) {
        if (message)
            *message = QStringLiteral("El certificado de AR a utilizar no es válido. Se cerrará la aplicación.");
        return false;
    }
    return true;
}

}  // namespace tessaly
