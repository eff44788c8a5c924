/*
 * Builds the service settings of one country and copies four of them into the signing side's
 * properties file. LoadURLManager starts from the built-in addresses, deciphers and parses the XML
 * file, finds the country's block with LocateCountry and lets readCountryBlock overwrite the
 * settings from it. When the file is missing or unreadable, or the country is not in it, the
 * caller gets false and the built-in values stay in place. ActualizarServicePropJava works apart
 * from the class, on the ConfigExtendedAndService part of a loaded result.
 */
#include "core/config/URLManager.h"

#include "core/crypto/FileCipher.h"
#include "core/shared/Cp1252.h"
#include "core/shared/IOperator.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/shared/XmlText.h"

#include <QFile>
#include <QFileInfo>

namespace tessaly {
namespace {

const QString kErrorTitle = QStringLiteral("Error");

// The text of the element at a '/'-separated path, empty when it is missing.
QString textAt(const QDomElement& block, const QString& path) {
    // Each step takes the first child of that name and never goes back: for "urls/host", a second
    // "urls" element is not tried when the first has no "host".
    QDomElement element = block;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        element = element.firstChildElement(name);
        if (element.isNull()) return {};
    }
    return element.text();
}

}  // namespace

// The text is not trimmed: "On" gives true, while " ON", "1" and an empty text give false.
bool OnOffToBoolean(const QString& text) {
    return text.toUpper() == QLatin1String("ON");
}

bool ExisteNodo(const QDomElement& element, const QStringList& names) {
    QDomElement current = element;
    for (const QString& name : names) {
        current = current.firstChildElement(name);
        if (current.isNull()) return false;
    }
    // Matters when NAMES is empty: the loop is then skipped, and the answer is whether ELEMENT
    // itself exists.
    return !element.isNull();
}

// The operator is kept by reference and must outlive this object.
URLManager::URLManager(QString filePath, QString passPhrase, TServiceSites sites, IOperator& op)
    : m_filePath(std::move(filePath)), m_passPhrase(std::move(passPhrase)), m_sites(std::move(sites)), m_operator(op) {}

// The sites carry no trailing slash, so each path begins with one. Host, url_avisos, manual,
// documentos, info_update and the three webservice_ addresses have no built-in value and stay
// empty.
TURLAddresses URLManager::URLManagerIni() const {
    TURLAddresses url;
    const QString updates = m_sites.update + QStringLiteral("/security/recursos/updates/updatearmono2.exe");
    url.update_mono = updates;
    url.update_multi = m_sites.update + QStringLiteral("/security/recursos/updates/updatearmulti2.exe");
    url.update_ar = updates;
    url.Contrato = m_sites.update + QStringLiteral("/velor/logos/AR/");
    url.nif_contrato = m_sites.support + QStringLiteral("/supportbackoffice/xmlpartnersusers.do?nif=");
    url.BBDD_VELOR = m_sites.database + QStringLiteral("/subvencion2007/processARRequest.do");
    url.nuevo_AR = m_sites.billing + QStringLiteral("/cideadmin");
    url.pet_curso = m_sites.billing + QStringLiteral("/viewFactura/checkPrepago.do?CodigoPack_Valor=");
    url.update_hash = m_sites.update + QStringLiteral("/security/recursos/hash/real/ar.hsh");
    url.update_hash_nuevo = url.update_hash;
    url.url_correo = m_sites.main + QStringLiteral("/es/ServiciosWeb/EnvioCorreoAR/clienteTessaly.php");
    url.CheckWS2SendMail = m_sites.webservices + QStringLiteral("/es/ServiciosWeb/tempmailer/check.php");
    url.WS2SendMail = m_sites.webservices + QStringLiteral("/es/ServiciosWeb/tempmailer/index.php");
    return url;
}

// Blocks without a "pais" count too. With three blocks, of which the first has no "pais" and the
// others hold "ES" and "EC", "ec" gives 2, which fits the sibling walk in LoadURLManager.
int URLManager::LocateCountry(const QDomElement& root, const QString& isoCountry) {
    int position = 0;
    for (QDomElement block = root.firstChildElement(); !block.isNull();
         block = block.nextSiblingElement(), ++position) {
        const QDomElement pais = block.firstChildElement(QStringLiteral("pais"));
        // The null test keeps an empty country from matching a block without "pais", whose text
        // would also be empty.
        if (!pais.isNull() && pais.text().compare(isoCountry, Qt::CaseInsensitive) == 0) return position;
    }
    return -1;
}

bool URLManager::LoadURLManager(const QString& isoCountry, TServiceSettings& settings) const {
    // Clears what an earlier call for another country left in SETTINGS, so every early return
    // below leaves just the built-in addresses.
    settings = TServiceSettings{};
    settings.si_URL = URLManagerIni();
    if (!QFileInfo::exists(m_filePath)) {
        m_operator.ShowMessageSevere(kErrorTitle,
                                     QStringLiteral("No se ha encontrado el fichero de configuración URLManager.xml\r"
                                                    "Se tomarán los valores por defecto."));
        return false;
    }
    const auto plain = decipherFile(m_filePath, m_passPhrase);
    QDomDocument document;
    // This text is shown when deciphering fails, since || then skips parseXml.
    QString error = QStringLiteral("el fichero no se ha podido descifrar");
    if (!plain || !parseXml(*plain, document, &error)) {
        m_operator.ShowMessageSevere(kErrorTitle,
                                     QStringLiteral("Se ha producido un error al intentar cargar el fichero de "
                                                    "configuración URLManager.xml\rSe tomarán los valores por "
                                                    "defecto.\r\r") +
                                         error);
        return false;
    }
    const QDomElement root = document.documentElement();
    const int position = LocateCountry(root, isoCountry);
    // An unknown country gives false without a message to the operator, unlike the two file errors
    // above.
    if (position < 0) return false;
    QDomElement block = root.firstChildElement();
    for (int i = 0; i < position; ++i) block = block.nextSiblingElement();
    const bool read = readCountryBlock(block, settings);

    // The address in the file may hold the marker " +nif", a space and four characters, hence the
    // 5. "x.do?nif= +nif" becomes "x.do?nif=", the same open ending as the built-in address.
    QString& nif = settings.si_URL.nif_contrato;
    const qsizetype plusNif = nif.indexOf(QStringLiteral(" +nif"));
    if (plusNif >= 0) nif.remove(plusNif, 5);
    return read;
}

// An element missing from the block makes its address empty, even where a built-in one was set.
// The exceptions are update_ar and update_hash_nuevo, which go through orDefault, and
// CheckWS2SendMail and WS2SendMail, which are not read here and keep their built-in values.
bool URLManager::readCountryBlock(const QDomElement& block, TServiceSettings& settings) const {
    TURLAddresses& url = settings.si_URL;
    const auto urls = [&](const char* name) { return textAt(block, QStringLiteral("urls/") + QLatin1String(name)); };
    const auto orDefault = [](const QString& value, const QString& fallback) {
        return value.isEmpty() ? fallback : value;
    };

    url.update_mono = urls("update_mono");
    url.update_multi = urls("update_multi");
    url.update_ar = orDefault(urls("update_ar"), url.update_ar);
    url.Contrato = urls("contrato");
    url.nif_contrato = urls("nif_contrato");
    url.BBDD_VELOR = urls("BBDD_VELOR");
    url.nuevo_AR = urls("nuevo_AR");
    url.pet_curso = urls("pet_curso");
    url.Host = urls("host");
    url.update_hash = urls("update_hash");
    url.update_hash_nuevo = orDefault(urls("update_hash_nuevo"), url.update_hash_nuevo);
    url.url_avisos = urls("url_avisos");
    // Makes sure a given address ends in one slash, so "a/b" becomes "a/b/". An empty address
    // stays empty and can still be recognised as not set.
    if (!url.url_avisos.isEmpty() && !url.url_avisos.endsWith(QLatin1Char('/'))) url.url_avisos += QLatin1Char('/');
    url.url_correo = urls("url_correo");
    url.info_update = urls("info_update");
    url.webservice_init = urls("webservice_init");
    url.webservice_facturacion = urls("webservice_facturacion");
    url.webservice_nuevapeticion = urls("webservice_nuevapeticion");
    // Comes from the "urls" element but is stored outside TURLAddresses, so it does not appear in
    // the list that TURLAddresses::fields() returns.
    settings.passEncripEnvioDatos = urls("url_corta");
    url.manual = urls("url_manual");
    url.documentos.clear();
    // firstChildElement on a null element gives null again, so a missing "urls" or "documentacion"
    // just means no documents.
    const QDomElement documentacion =
        block.firstChildElement(QStringLiteral("urls")).firstChildElement(QStringLiteral("documentacion"));
    // The tag names of the children are ignored; their order decides which one becomes
    // "documentos1".
    for (QDomElement doc = documentacion.firstChildElement(); !doc.isNull(); doc = doc.nextSiblingElement())
        url.documentos.append(doc.text());

    TTiposCertificados& tipos = settings.TiposCertificados;
    // The flags are matched to the children of "tipos" by position, not by tag name: the third
    // child sets CertOrganoAdministrativo whatever it is called. This order must follow the file,
    // and an element inserted among the first twelve shifts all flags after it.
    bool* const byPosition[] = {
        &tipos.Clase2PerFisica, &tipos.Clase2PerJuridica,       &tipos.CertOrganoAdministrativo, &tipos.CertColegiado,
        &tipos.CertRDE,         &tipos.CertEmpleadoPublico,     &tipos.CertEntidadSinPJ,         &tipos.CertARPF,
        &tipos.CertARPJ,        &tipos.CertApliCodigoCifradoPF, &tipos.CertApliCodigoCifradoPJ,  &tipos.CertSSL};
    QDomElement type = block.firstChildElement(QStringLiteral("tipos")).firstChildElement();
    for (bool* flag : byPosition) {
        // A shorter list leaves the remaining flags false.
        if (type.isNull()) break;
        *flag = OnOffToBoolean(type.text());
        type = type.nextSiblingElement();
    }
    // The two profile flags are looked up by name, so their order inside "perfiles" does not
    // matter.
    tipos.CertificadoREA = OnOffToBoolean(textAt(block, QStringLiteral("tipos/perfiles/REA")));
    settings.PuedecertificadoARNivel2Ecuador = OnOffToBoolean(textAt(block, QStringLiteral("tipos/perfiles/ARNivel2")));

    TConfigExtendedAndService& java = settings.ConfigExtendedAndService;
    java.ExtendedPropertiesCountry = textAt(block, QStringLiteral("corvex/extended_properties_country"));
    java.ServicePropertiesPkcs10 = textAt(block, QStringLiteral("corvex/service_properties/pkcs10"));
    java.ServicePropertiesPkcs7 = textAt(block, QStringLiteral("corvex/service_properties/pkcs7"));
    java.ServicePropertiesOcsp = textAt(block, QStringLiteral("corvex/service_properties/ocsp"));
    java.ServicePropertiesTimeStamp = textAt(block, QStringLiteral("corvex/service_properties/timestamp"));

    const QDomElement pago = block.firstChildElement(QStringLiteral("conexion_pago"));
    // Without this element the payment record stays empty. Members such as strImporte, strPedido
    // and strFirma are not taken from the file.
    if (!pago.isNull()) {
        TConexionPago& p = settings.regConexionPago;
        const auto field = [&](const char* name) { return pago.firstChildElement(QLatin1String(name)).text(); };
        p.strCodigoComercio = field("codigo_comercio");
        p.strMoneda = field("moneda");
        p.strTipo = field("tipo_transaccion");
        p.strURLComercio = field("url_comercio");
        p.strClave = field("clave");
        p.strNombreComercio = field("nombre_comercio");
        p.strTerminal = field("terminal");
        p.strURLPago = field("url_pago");
        p.strPrecioFisico = field("precio_fisico");
        p.strPrecioJuridico = field("precio_juridico");
    }
    return true;
}

// True means the file needs no more work, either because it was written or because no line
// differed. A blank path or pkcs10 value, an unreadable file and a failed write all give false.
bool ActualizarServicePropJava(const QString& servicePropertiesPath, const TConfigExtendedAndService& properties) {
    if (servicePropertiesPath.isEmpty() || properties.ServicePropertiesPkcs10.trimmed().isEmpty()) return false;
    QFile file(servicePropertiesPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Read without text translation, so carriage returns survive. The split keeps an empty last
    // piece after a final newline, and the join below puts that newline back.
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();

    const QList<QPair<QByteArray, QString>> keys = {{"pkcs10=", properties.ServicePropertiesPkcs10},
                                                    {"pkcs7=", properties.ServicePropertiesPkcs7},
                                                    {"ocsp=", properties.ServicePropertiesOcsp},
                                                    {"timestamp=", properties.ServicePropertiesTimeStamp}};
    bool changed = false;
    for (QByteArray& line : lines) {
        const bool crlf = line.endsWith('\r');
        // The carriage return is set aside for the comparison and added again on replacement, so
        // each line keeps its own ending.
        const QByteArray bare = crlf ? line.chopped(1) : line;
        for (const auto& [key, value] : keys) {
            // The key may stand anywhere in the line, yet the whole line is replaced: "  ocsp=old"
            // becomes "ocsp=new". A key found in no line is not added.
            if (!bare.contains(key)) continue;
            // The value is converted to Windows-1252 first, so the comparison is between bytes as
            // they stand in the file.
            const QByteArray wanted = key + cp1252::fromUnicode(value);
            if (bare != wanted) {
                line = crlf ? wanted + '\r' : wanted;
                changed = true;
            }
            // The first key found decides, in the order of the list. Without the break, a value
            // that contains another key's text could have its line rewritten a second time.
            break;
        }
    }
    if (!changed) return true;
    if (writePrivateFile(servicePropertiesPath, lines.join('\n'))) return true;
    trace(QStringLiteral("ActualizarServicePropJava: cannot write %1").arg(servicePropertiesPath));
    return false;
}

}  // namespace tessaly
