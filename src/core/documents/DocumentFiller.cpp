/*
 * Turns an HTML template and a request dossier into a document by replacing {PLACEHOLDER} marks.
 * replaceValues() builds one Filling, whose apply() first expands the sentences that hold
 * placeholders themselves, then collects pairs of placeholder and replacement, drops the table
 * rows of domains the dossier lacks, and last runs the pairs in order over the text. Dossier
 * values pass through escapeHtml(), which also turns braces into references, so a value already
 * put in cannot match a later pair. withoutPlaceholders() traces and strips leftover marks, so it
 * belongs after replaceValues().
 */
#include "core/documents/DocumentFiller.h"

#include "core/config/OidDescriptions.h"
#include "core/documents/DocumentTemplates.h"
#include "core/request/XmlNode.h"
#include "core/shared/Cp1252.h"
#include "core/shared/Trace.h"
#include "core/store/CertificateTypes.h"
#include "core/token/TCertificateAR.h"

#include <QLocale>
#include <QRegularExpression>

namespace tessaly {
namespace {

// This is markup already, so it goes in through markup() or as a label prefix; value() would
// escape the ampersand and the page would show the entity's letters.
const QString kNbsp = QStringLiteral("&nbsp;");

// Empty parts are joined too, so their separators stay: "Ana", "" and "Ruiz" give "Ana  Ruiz" with
// two spaces, and a missing second surname leaves a space at the end.
QString joined(std::initializer_list<QString> parts) {
    QStringList kept;
    for (const QString& part : parts) kept.append(part);
    return kept.join(QLatin1Char(' '));
}

// Phone fields hold the country prefix in their first five characters.
QString phonePrefix(const QString& phone) {
    // The cut is by position, not by content: "0034 600111222" gives "0034 " with its space. A
    // text shorter than five characters is returned whole.
    return phone.left(5);
}
// The counterpart of phonePrefix(): the two results put together give the stored text again. With
// five characters or fewer the number is empty and the prefix holds everything.
QString phoneNumber(const QString& phone) {
    return phone.mid(5);
}

// The dash appears only between two values, so "93" and "60" give "93-60", while one empty side
// gives the other alone and two empty sides give an empty text.
QString joinedWithDash(const QString& first, const QString& second) {
    if (!first.isEmpty() && !second.isEmpty()) return first + QLatin1Char('-') + second;
    return first.isEmpty() ? second : first;
}

// Builds the ordered replacements of one filling.
class Filling {
public:
    // The dossier and context are kept as references, so both must outlive the object. Only the
    // exact code "CAT" selects Catalan wording; with any other language code the Spanish branches
    // run.
    Filling(const TRequestDossier& dossier, const TDocumentContext& context)
        : d(dossier), c(context), catalan(context.language == QLatin1String("CAT")) {}

    // Meant for one call per object: the pair and row lists are filled here and not cleared, so a
    // second call would append the whole set again.
    QString apply(QString text);

private:
    // T, X and E read a field by name from the dossier's titular, extratitular and
    // extensiontitular rows. They return the stored text unescaped, so it has to go through
    // value() or escapeHtml() before it reaches the page.
    QString T(const char* field) const { return d.titular.text(QLatin1String(field)); }
    QString X(const char* field) const { return d.extratitular.text(QLatin1String(field)); }
    QString E(const char* field) const { return d.extensiontitular.text(QLatin1String(field)); }
    // A dossier value, escaped.
    void value(const char* placeholder, const QString& text) {
        m_pairs.append({QLatin1String(placeholder), escapeHtml(text)});
    }
    // Markup the documents define themselves.
    void markup(const char* placeholder, const QString& html) { m_pairs.append({QLatin1String(placeholder), html}); }

    void applicantValues();
    void operatorValues();
    QString additionalAttributes() const;
    QString usageLimits() const;
    QString documentList() const;
    QString labelledTable(const QList<QPair<QString, QString>>& rows, const QString& labelPrefix) const;
    QString accreditationTable() const;
    QString bankTable() const;
    QString attributesTable() const;
    QString operatorHeader() const;
    // Returns an address for use inside an attribute, not an img tag.
    QString image(const char* remoteFile) const;

    const TRequestDossier& d;
    const TDocumentContext& c;
    const bool catalan;
    // Applied in list order, and a replacement covers all occurrences of its placeholder. If a
    // placeholder is listed twice, the first pair takes them all and the second finds nothing.
    QList<QPair<QString, QString>> m_pairs;
    QStringList m_emptyRows;  // placeholders without a value whose table row goes
};

// TEXT without the table row that holds PLACEHOLDER (unchanged when it is in none).
QString withoutRowOf(const QString& text, const QString& placeholder) {
    // Only the first occurrence is looked at, so one call removes at most one row.
    const qsizetype at = text.indexOf(placeholder);
    if (at < 0) return text;
    // Searching backwards from the placeholder finds the nearest row start, which in nested tables
    // is the inner row. "</tr>" cannot match here because of its slash.
    const qsizetype start = text.lastIndexOf(QLatin1String("<tr"), at, Qt::CaseInsensitive);
    const qsizetype end = text.indexOf(QLatin1String("</tr>"), at, Qt::CaseInsensitive);
    // A row end lying between the row start and the placeholder means that row was closed before
    // it, as in "<tr>..</tr> {X}". The placeholder is then outside the row, and cutting would
    // remove a neighbour.
    if (start < 0 || end < 0 || text.lastIndexOf(QLatin1String("</tr>"), at, Qt::CaseInsensitive) > start) return text;
    // 5 is the length of "</tr>". In "A<tr>{X}</tr>B" the start is 1 and the end 8, so the result
    // is left(1) "A" plus mid(13) "B".
    return text.left(start) + text.mid(end + 5);
}

QString Filling::apply(QString text) {
    // The two sentences first: they bring placeholders the tables fill.
    QString applicant;
    // Type AA names the person alone and is tested first, so it wins over country and language.
    // The other sentences add the company; for country "ec" the number comes from {DNINIFREP},
    // which is NIFresponsable, instead of {DNINIFTIT}, which is C954.
    if (T("TipoCert") == QLatin1String("AA"))
        applicant = QStringLiteral("{NOMBRE}&nbsp;{APELLIDOS}&nbsp;con&nbsp;NIF&nbsp;{DNINIFTIT}");
    else if (c.isoCountry == QLatin1String("ec"))
        applicant = QStringLiteral(
            "{NOMBRE}&nbsp;{APELLIDOS}&nbsp;con&nbsp;NIF&nbsp;{DNINIFREP}&nbsp;en&nbsp;representaci&oacute;n&nbsp;de&"
            "nbsp;{"
            "RAZONSOCIAL}");
    else if (catalan)
        applicant = QStringLiteral(
            "{NOMBRE}&nbsp;{APELLIDOS}&nbsp;con&nbsp;NIF&nbsp;{DNINIFTIT}&nbsp;en&nbsp;representaci&oacute;&nbsp;de&"
            "nbsp;{"
            "RAZONSOCIAL}");
    else
        applicant = QStringLiteral(
            "{NOMBRE}&nbsp;{APELLIDOS}&nbsp;con&nbsp;NIF&nbsp;{DNINIFTIT}&nbsp;en&nbsp;representaci&oacute;n&nbsp;de&"
            "nbsp;{"
            "RAZONSOCIAL}");
    // Inserted as raw markup on purpose: escaping would turn the inner braces into references, and
    // the pairs applied below could no longer match them.
    text.replace(QStringLiteral("{SOLICITANTE}"), applicant);
    text.replace(QStringLiteral("{MANDATARIO}"),
                 QStringLiteral("{NOMBREAPODERADO}&nbsp;{APELLIDOSAPODERADO}&nbsp;con&nbsp;NIF&nbsp;{DNINIAPODERADO}"));
    // These two calls only collect pairs and rows to drop; the text itself is not touched until
    // both have run.
    applicantValues();
    operatorValues();
    // Rows must go before the pairs are applied, because withoutRowOf() finds a row by its
    // placeholder and the replacement would already have erased it.
    for (const QString& placeholder : std::as_const(m_emptyRows)) text = withoutRowOf(text, placeholder);
    // Both braces are part of the search text, so {NOMBRE} does not match inside {NOMBREPJ} and a
    // name that begins another needs no special order.
    for (const auto& [placeholder, replacement] : m_pairs) text.replace(placeholder, replacement);
    return text;
}

// Collects the pairs about the subscriber, the representative and the proxy. A missing field still
// gets its pair with an empty text, so its placeholder disappears from the page.
void Filling::applicantValues() {
    const QString type = T("TipoCert");
    value("{NOMBREAPODERADO}", X("NombreMandatario"));
    value("{APELLIDOSAPODERADO}", joined({X("Ap1Mandatario"), X("Ap2Mandatario")}));
    value("{TRATOPF}", X("Tratamiento"));
    value("{TRATOPJ}", X("TratamientoRepresentante"));
    const QString representative =
        joined({X("NombreRepresentante"), X("Apellido1Representante"), X("Apellido2Representante")});
    value("{NOMBREPJ}", representative);
    // A server certificate's subscriber is a person; the company's tax number is its own field.
    value("{CIF}", isServerType(type) ? T("C974") : T("NIFtitular"));
    value("{APELLIDOREPRESENTANTE1}", X("Apellido1Representante"));
    value("{APELLIDOREPRESENTANTE2}", X("Apellido2Representante"));
    value("{FORMJURIDICA}", T("FormaJuridica"));
    value("{FORMJURIDICASSL}", T("FormaJuridica"));
    value("{SITIOWEB}", T("url"));
    // The document of whoever the paper names: the representative of a legal person, else the subscriber.
    const QString documentType = isLegalPersonSubject(type) ? X("TipoDocumentoRepresentante") : T("C954");
    // A blank type counts as missing and prints DNI; any other is printed as stored, without
    // trimming.
    value("{TIPODOCUMENTO}", documentType.trimmed().isEmpty() ? QStringLiteral("DNI") : documentType);
    // One stored phone fills two placeholders. An empty phone empties both, so no prefix is left
    // standing alone.
    const auto phone = [this](const char* prefix, const char* number, const QString& stored) {
        value(prefix, phonePrefix(stored));
        value(number, phoneNumber(stored));
    };
    phone("{PREFIJOTELEFONOMOVIL}", "{TELEFONOMOVIL}", T("Movil"));
    phone("{PREFIJOTELEFONOFIJO}", "{TELEFONOFIJO}", T("Telefono1"));
    phone("{PREFIJOFAX}", "{FAX}", T("Fax"));
    value("{NOMBRESOLICITANTE}", representative);
    value("{CIFSOLICITANTE}", X("DocumentoRepresentante"));
    value("{NOMBRESOLICITANTEPJ}", T("Denominacion"));
    value("{DENOMINACIONSSL}", T("Denominacion"));
    value("{DOMICILIOSOLICITANTE}", X("DireccionRepresentante"));
    value("{POBLACIONSOLICITANTE}", X("PoblacionRepresentante"));
    value("{PROVINCIASOLICITANTE}", X("ProvinciaRepresentante"));
    value("{PAISSOLICITANTE}", d.countryOf(d.extratitular, QStringLiteral("PaisRepresentante")));
    value("{EMAILSOLICITANTE}", X("EmailRepresentante"));
    phone("{PREFIJOMOVILSOLICITANTE}", "{MOVILSOLICITANTE}", X("TelefonoMovilRepresentante"));
    phone("{PREFIJOTELEFONOSOLICITANTE}", "{TELEFONOSOLICITANTE}", X("TelefonoFijoRepresentante"));
    phone("{PREFIJOFAXSOLICITANTE}", "{FAXSOLICITANTE}", X("FaxRepresentante"));
    value("{CARGOSOLICITANTE}", X("CargoRepresentante"));
    value("{SUSCRIPTORNOMBRE}", T("Nombre"));
    // Trimmed as a whole, so a missing surname leaves no space at either end, unlike {APELLIDOS},
    // which goes through joined().
    value("{SUSCRIPTORAPELLIDOS}", (T("Apellido1") + QLatin1Char(' ') + T("Apellido2")).trimmed());
    // The two marks become the ends of an HTML comment, which hides whatever the template puts
    // between them. They have to go in as markup, since escaped angle brackets would show as text,
    // and a template needs both in this order.
    markup("{RepPropiaTagVisibleInit}", QStringLiteral("<!--"));
    markup("{RepPropiaTagVisibleEnd}", QStringLiteral("-->"));
    value("{DNINIAPODERADO}", X("NIFMandatario"));
    value("{PODERNOTARIALAPODERADO}",
          d.extratitular.boolean(QStringLiteral("chkNotMandatario")) ? QStringLiteral("SI") : QStringLiteral("NO"));
    // Code and AR joined by a dash: "125" and "7" give "125-7". {LOCALIZADORSOLICITUD} is built in
    // the same way, so a change to one form concerns both.
    value("{REF_SOLICITUD}", T("Codigo") + QLatin1Char('-') + T("AR"));
    value("{NOMBRE}", T("Nombre"));
    value("{APELLIDOS}", joined({T("Apellido1"), T("Apellido2")}));
    value("{APELLIDO1}", T("Apellido1"));
    value("{APELLIDO2}", T("Apellido2"));
    markup("{LISTADOATRIBUTOSADICIONALES}", additionalAttributes());
    markup("{LIMITACIONESDEUSO}", usageLimits());
    value("{NOMBREREPRESENTANTE}", X("NombreRepresentante"));
    value("{APELLIDOSREPRESENTANTE}", joined({X("Apellido1Representante"), X("Apellido2Representante")}));
    value("{DNINIFREPRESENTANTE}", X("DocumentoRepresentante"));
    value("{TITULOREPRESENTANTE}", X("TratamientoRepresentante"));
    value("{NOTARIO}", X("NotarioPoderes"));
    value("{NUMPROTOCOLO}", X("NumeroProtocolo"));
    value("{NUMIDENTIFICADOR}", X("NumeroProtocolo"));
    const QDateTime powers = d.extratitular.dateTime(QStringLiteral("FechaPoderes"));
    // "MM" is the month, as "mm" would mean minutes to Qt; 5 March 2024 gives "05/03/2024". A
    // missing or unreadable date gives an empty text.
    const QString powersDate = powers.isValid() ? powers.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    value("{DATOSFECHA}", powersDate);
    value("{FECHA}", powersDate);
    // One switch governs both the check mark and the brand list. When it is off, both become a
    // non-breaking space, which keeps their cells from collapsing.
    const bool brands = d.extratitular.boolean(QStringLiteral("IncluirNombreMarca"));
    markup("{MarkPropietario}", brands ? QStringLiteral("x") : kNbsp);
    if (!brands) {
        markup("{ListaDeMarcas}", kNbsp);
    } else if (!X("nombre_marca").trimmed().isEmpty()) {
        QStringList items;
        // The stored brands are one per line and become one comma-separated list, with blank lines
        // skipped. "Acme", an empty line and "Sol y Mar" give Acme,"Sol y Mar".
        for (const QString& line : X("nombre_marca").split(QLatin1Char('\n'))) {
            const QString item = line.trimmed();
            if (item.isEmpty()) continue;
            // An item with a space or comma is quoted so that it still reads as one entry, and
            // quotes inside it are doubled. The replacement works on a temporary copy because item
            // is const.
            items.append(item.contains(QLatin1Char(' ')) || item.contains(QLatin1Char(','))
                             ? QLatin1Char('"') + QString(item).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                   QLatin1Char('"')
                             : item);
        }
        // The quotes just added are escaped here with the rest, so the page shows them as
        // characters.
        value("{ListaDeMarcas}", items.join(QLatin1Char(',')));
    }
    markup("{MarkDistribuidor}",
           d.extratitular.boolean(QStringLiteral("IncluirNombreMarcaDistribuidor")) ? QStringLiteral("x") : kNbsp);
    markup("{MarkNombreComercial}", kNbsp);
    markup("{MarkMarcaRegistrada}", kNbsp);
    // With the switch off, a stored pseudonym is not printed and the fixed text takes its place.
    value("{SEUDONIMO}", d.extratitular.boolean(QStringLiteral("IncluirSeudonimo"))
                             ? X("seudonimo")
                             : QStringLiteral("No Especificado"));
    value("{DNINIFTIT}", T("C954"));
    value("{CEDULAIDENTIFICACION}", T("NIFtitular"));
    value("{TIPOCERT}", d.typeLabel);
    value("{DIRECCION}", T("DirFiscal"));
    value("{POBLACION}", T("Poblacion"));
    value("{FORMAJURIDICA}", T("FormaJuridica"));
    value("{CP}", T("CP"));
    value("{PROVINCIA}", T("Provincia"));
    value("{PAIS}", d.countryOf(d.titular, QStringLiteral("iso")));
    value("{TELEFONO}", joinedWithDash(T("Telefono1"), T("movil")));
    value("{EMAIL}", T("email"));
    value("{RAZONSOCIAL}", T("commonname"));
    value("{DNINIFREP}", T("NIFresponsable"));
    value("{CARGO}", T("CargoRepresentante"));
    value("{WEB}", T("url"));
    // These builders return finished HTML with the dossier texts already escaped, so value() would
    // escape them twice and show the tags.
    markup("{DATOSDOCREP}", accreditationTable());
    markup("{DOCUMENTOS}", documentList());
    // operatorHeader() returns plain text, so it is escaped here, once.
    markup("{CABECERAOPERADOR}", escapeHtml(operatorHeader()));
}

// Collects the pairs about the operator, the device, the images and the date, then the remaining
// representative and responsible-person fields and the domain lines. It shares m_pairs with
// applicantValues(), and its pairs are applied after those.
void Filling::operatorValues() {
    const TOperatorCertificate& op = c.operatorCertificate;
    value("{NOMBREOPERADORAR}", op.commonName);
    value("{APELLIDOSOPERADORAR}", op.surnames);
    value("{NIFOPERADORAR}", op.nif);
    value("{NACIONALIDAD}", d.countryOf(d.extratitular, QStringLiteral("LugarNacimiento")));
    // In Catalan only whether level1 is filled matters, and it picks one of two fixed phrases. In
    // Spanish the certificate's own text is printed, with level1 taking precedence over level2.
    if (catalan)
        value("{NOMBREARNIVEL2}", op.level1.isEmpty() ? QStringLiteral("Autoritat de Registre Reconeguda Nivell 2 ")
                                                      : QStringLiteral("Autoritat de Registre Reconeguda Nivell 1 "));
    else
        value("{NOMBREARNIVEL2}", op.level1.isEmpty() ? op.level2 : op.level1);
    value("{IDAR}", T("AR"));
    QStringList place;
    // Empty parts are left out so that no separator dangles: no address, town "Girona" and country
    // "ES" give "Girona - ES".
    for (const QString& part : {op.address, op.town, op.country})
        if (!part.isEmpty()) place.append(part);
    value("{DIRECCION_POBLACION_PAISAR}", place.join(QStringLiteral(" - ")));
    // Without a text the label goes too, so the page shows no "Tlf." with nothing behind it. The
    // label is left unescaped because it holds an entity, while the text is escaped here because
    // markup() does not do it.
    const auto labelled = [this](const char* placeholder, const char* label, const QString& text) {
        markup(placeholder, text.isEmpty() ? QString() : QLatin1String(label) + escapeHtml(text));
    };
    labelled("{TELEFONOAR}", "Tlf. &nbsp;", op.telephone);
    labelled("{FAXAR}", "FAX &nbsp;", op.fax);
    labelled("{EMAILAR}", "E-Mail &nbsp;", op.email);
    // The slash and second id appear only when there is a second device: "A1" alone, or "A1/B2".
    value("{UID}", c.secondDeviceId.isEmpty() ? c.deviceId : c.deviceId + QLatin1Char('/') + c.secondDeviceId);
    // A field is printed only when its switch in includeFields is on. Otherwise its pair has an
    // empty text, so the placeholder still goes. The switch name can differ from the field name,
    // as with telefono and telefono1.
    const auto included = [this](const char* placeholder, const char* field, const char* switchField) {
        value(placeholder, d.includeFields.boolean(QLatin1String(switchField)) ? T(field) : QString());
    };
    included("{DIRECCIONCERTIFICADO}", "DirFiscal", "dirfiscal");
    included("{POBLACIONCERTIFICADO}", "Poblacion", "poblacion");
    included("{PROVINCIACERTIFICADO}", "provincia", "provincia");
    included("{TELEFONOCERTIFICADO}", "telefono1", "telefono");
    included("{CPCERTIFICADO}", "CP", "CP");
    included("{FAXCERTIFICADO}", "fax", "fax");
    value("{PAISCERTIFICADO}", d.countryOf(d.titular, QStringLiteral("iso")));
    markup("{EXTENSIONES}", attributesTable());
    markup("{DOMBANCO}", bankTable());
    // Counts the same list documentList() prints, so the number and the rows agree.
    value("{NUMDOCUMENTOS}", QString::number(d.documents.size()));
    markup("{IMGFORMULARIO}", image("logo_velor.jpg"));
    // This one brings its whole img tag, unlike {IMGFORMULARIO}, which receives an address.
    // Without a company image no tag is left to show as broken.
    markup("{IMGFORMULARIOCORPORACION}",
           c.companyImage.isEmpty() ? QString() : QStringLiteral("<img src=\"%1\" >").arg(escapeHtml(c.companyImage)));
    markup("{IMGFORMULARIOBARRA}", image("mainbarra.jpg"));
    markup("{IMGFORMULARIOSEPARADOR}", escapeHtml(c.imagesAddress) + QStringLiteral("separator_point.jpg"));
    markup("{IMGFIRMA}", QStringLiteral("qrc") + templateImage(QStringLiteral("firma.png")));
    if (catalan)
        value("{TEXTOFIRMAAR}", c.signatureCaptionCatalan.isEmpty() ? QStringLiteral("Signatura Autoritat de registre")
                                                                    : c.signatureCaptionCatalan);
    else
        value("{TEXTOFIRMAAR}",
              c.signatureCaption.isEmpty() ? QStringLiteral("Firma Autoridad de registro") : c.signatureCaption);
    // Names the computer's clock as the source of the time, unless a service supplied it. It goes
    // in as markup because the accents are written as entities.
    markup("{TIPO_HORA}", c.timeFromService ? QStringLiteral(" ")
                          : catalan         ? QStringLiteral("Data/Hora obtinguda del sistema inform&agrave;tic ")
                                            : QStringLiteral("Fecha/Hora obtenida del sistema inform&aacute;tico "));
    // Both dates come from the same c.now, so they agree within a document.
    value("{HOY}", documentDate(c.now, c.language, false, false));
    value("{HOY_HORA}", documentDate(c.now, c.language, true, false));
    value("{CCREPRESENTANTE}", X("DocumentoRepresentante"));
    value("{DIRECCIONREPRESENTANTE}", X("DireccionRepresentante"));
    value("{CIUDADREPRESENTANTE}", X("PoblacionRepresentante"));
    value("{PROVINCIAREPRESENTANTE}", X("ProvinciaRepresentante"));
    value("{TELEFONOREPRESENTANTE}", X("TelefonoFijoRepresentante"));
    value("{CARGOREPRESENTANTE}", X("CargoRepresentante"));
    value("{CPREPRESENTANTE}", X("CodPostalRepresentante"));
    value("{PAISREPRESENTANTE}", d.countryOf(d.extratitular, QStringLiteral("PaisRepresentante")));
    value("{EMAILREPRESENTANTE}", X("EmailRepresentante"));
    value("{NOMBRERESPONSABLE}", E("RESP_Nombre"));
    value("{APELLIDOSRESPONSABLE}", joined({E("RESP_Apellido1"), E("RESP_Apellido2")}));
    value("{APELLIDO1RESPONSABLE}", E("RESP_Apellido1"));
    value("{APELLIDO2RESPONSABLE}", E("RESP_Apellido2"));
    value("{NACIONALIDADRESPONSABLE}", d.countryOf(d.extensiontitular, QStringLiteral("NacionalidadResp")));
    value("{NUMDNIRESPONSABLE}", E("RESP_Documento"));
    value("{CCRESPONSABLE}", E("RESP_Documento"));
    value("{DEPARTAMENTORESPONSABLE}", E("RESP_Departamento"));
    value("{DIRECCIONRESPONSABLE}", E("RESP_Direccion"));
    value("{CIUDADRESPONSABLE}", E("RESP_Poblacion"));
    value("{PROVINCIARESPONSABLE}", E("RESP_Provincia"));
    value("{TELEFONORESPONSABLE}", joinedWithDash(E("RESP_TelefonoMovil"), E("RESP_TelefonoFijo")));
    value("{CPRESPONSABLE}", E("RESP_CP"));
    value("{PAISRESPONSABLE}", d.countryOf(d.extensiontitular, QStringLiteral("RESP_Pais")));
    value("{EMAILRESPONSABLE}", E("RESP_Email"));
    value("{NOMBREDESPACHO}", E("C42_11"));
    value("{ID_DESPACHO_AR}", E("C42_13"));
    value("{SECCIONTRABAJO}", E("C42_13"));
    value("{LongitudClave}", E("KEY_KEYLength"));
    value("{AlgoritmoCriptografico}", E("KEY_Algorithm"));
    value("{DATOSINSCRIPCION}", E("DatosInscripcionPJ"));
    value("{RegPublicoConstaInscritoPJ}", E("RegPublicoConstaInscritoPJ"));
    value("{APELLIDO1SOLICITANTE}", X("Apellido1Representante"));
    value("{APELLIDO2SOLICITANTE}", X("Apellido2Representante"));
    value("{NACIONALIDADSOLICITANTE}", d.countryOf(d.extensiontitular, QStringLiteral("NacionalidadResp")));
    value("{DNINIFTITSOLICITANTE}", X("TipoDocumentoRepresentante"));
    value("{CEDULAIDENTIFICACIONSOLICITANTE}", X("DocumentoRepresentante"));
    value("{DIRECCIONSOLICITANTE}", X("DireccionRepresentante"));
    value("{TELEFONOMOVILSOLICITANTE}", X("TelefonoMovilRepresentante"));
    value("{CPSOLICITANTE}", X("CodPostalRepresentante"));
    value("{LOCALIZADORSOLICITUD}", T("Codigo") + QLatin1Char('-') + T("AR"));
    value("{LOCALIZADOROPERADOR}", c.operatorLocator);
    // Domains are stored one per line. Trimming comes before removeAll() so that lines of blanks
    // count as empty too and leave no gap in the numbering.
    QStringList domains = E("SSL_Dominio1").split(QLatin1Char('\n'));
    for (QString& domain : domains) domain = domain.trimmed();
    domains.removeAll(QString());
    // The first domain always has its line; the others only when the dossier has them.
    for (int line = 0; line < 6; ++line) {
        // Lines count from 0 and placeholders from 1. With two domains, {DOMINIO1} and {DOMINIO2}
        // are filled and the rows of {DOMINIO3} to {DOMINIO6} go.
        const QString placeholder = QStringLiteral("{DOMINIO%1}").arg(line + 1);
        if (line > 0 && line >= domains.size()) m_emptyRows.append(placeholder);
        // The pair is added even for a row to be dropped: value() of a list gives an empty text
        // past its end, which clears a placeholder that stood in no table row.
        m_pairs.append({placeholder, escapeHtml(domains.value(line))});
    }
    value("{TIPOAR}", op.raKind);
}

// The choice of address is left to documentImage(), guided by the connection state. The result is
// escaped here because the callers pass it through markup().
QString Filling::image(const char* remoteFile) const {
    return escapeHtml(documentImage(QLatin1String(remoteFile), c.connected, c.imagesAddress));
}

// Lists up to four values for each group under its caption and leaves out groups without a value,
// so an applicant with none gets a single line break.
QString Filling::additionalAttributes() const {
    static const std::pair<const char*, const char*> groups[] = {
        {"C90", "Aspectos profesionales o empresariales descriptivos de la actividad."},
        {"C92", "Marcas o denominaciones comerciales que emplea."},
        {"C93", "Ámbito geográfico en que desarrolla su actividad."},
        {"C94", "Direciones de sedes, teléfonos, fax, sitios web de localización,  etc."},
        {"C95", "Compañías con las que se relaciona. Reseñar el tipo de vínculo."},
        {"C96", "Entidades bancarias con las que mantiene relaciones."},
        {"C97", "Información económica referida a su actividad."}};
    QString list = QStringLiteral("<BR>");
    for (const auto& [base, caption] : groups) {
        QString items;
        // The field name is the base with its suffix, so C90 is read from C90, C901, C902 and C903
        // in that order.
        for (const char* suffix : {"", "1", "2", "3"}) {
            const QString item = d.titular.text(QLatin1String(base) + QLatin1String(suffix)).trimmed();
            if (!item.isEmpty()) items += QStringLiteral("&nbsp;&nbsp;") + escapeHtml(item) + QStringLiteral("<BR>");
        }
        // The caption is added after the items are known, so none stands over an empty group.
        // Captions are narrow literals with accents, hence fromUtf8().
        if (!items.isEmpty())
            list += escapeHtml(QString::fromUtf8(caption)) + QStringLiteral("<BR>") + items + QStringLiteral("<BR>");
    }
    return list;
}

QString Filling::usageLimits() const {
    // With the switch off, the whole block goes, heading and footnote included. With it on, all
    // labels are printed, even beside an empty value.
    if (!d.extratitular.boolean(QStringLiteral("IncluirLimiteUso"))) return {};
    return QStringLiteral("<p class=style14><b>Limitaciones de uso</b></p>") +
           QStringLiteral("Importe limite de firma:") + escapeHtml(X("lim_uso_importe")) + QStringLiteral("<br>") +
           escapeHtml(QStringLiteral("Moneda base para el importe límite de firma:")) +
           escapeHtml(X("lim_uso_moneda")) + QStringLiteral("<br>") +
           escapeHtml(QStringLiteral("Límite de uso del certificado *1:")) + escapeHtml(X("lim_uso_texto")) +
           QStringLiteral("<br>") + QStringLiteral("Otros:") + escapeHtml(X("lim_uso_otros")) +
           QStringLiteral("<br><br>") +
           escapeHtml(
               QStringLiteral("*1.-El concepto reseñado supone que el certificado sólo se podrá destinar a ese uso."));
}

// One row for each document, also when its name is empty, and an empty table when there are none.
QString Filling::documentList() const {
    QString table = QStringLiteral("<Table>");
    for (const RequestRow& row : d.documents)
        table += QStringLiteral("<tr><td>") + escapeHtml(row.text(QStringLiteral("Documento"))) +
                 QStringLiteral("</td></tr>");
    return table + QStringLiteral("</Table>");
}

// Shared by the accreditation and bank tables. A row with an empty text is skipped with its label;
// text of blanks counts as filled. Labels and texts are escaped here, but labelPrefix is inserted
// as it is, so it must be markup.
QString Filling::labelledTable(const QList<QPair<QString, QString>>& rows, const QString& labelPrefix) const {
    QString table = QStringLiteral("<Table>");
    for (const auto& [label, text] : rows)
        if (!text.isEmpty())
            table += QStringLiteral("<tr><td>") + labelPrefix + QStringLiteral("<span class=\"style14\">") +
                     escapeHtml(label) + QStringLiteral("</span></td><td>") + escapeHtml(text) +
                     QStringLiteral("</td></tr>");
    return table + QStringLiteral("</Table>");
}

QString Filling::accreditationTable() const {
    const RequestRow& a = d.acreditation;
    const auto date = [&a](const char* field) {
        const QDateTime when = a.dateTime(QLatin1String(field));
        // A date that cannot be read as one is shown as stored instead of being lost; an empty one
        // gives an empty text, and labelledTable() then drops its row.
        return when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy")) : a.text(QLatin1String(field));
    };
    const auto label = [this](const char* spanish, const char* catalanText) {
        return QString::fromUtf8(catalan ? catalanText : spanish);
    };
    return labelledTable({{label("Documento:", "Document:"), a.text(QStringLiteral("documento"))},
                          {label("Tipo:", "Tipus:"), a.text(QStringLiteral("tipo"))},
                          {label("Entidad:", "Entitat:"), a.text(QStringLiteral("entidad"))},
                          {label("Fecha Expedición:", "Data Expedició:"), date("fecha1")},
                          {label("Registro:", "Registre:"), a.text(QStringLiteral("registro"))},
                          {label("Inscripción:", "Inscripció:"), a.text(QStringLiteral("inscripcion"))},
                          {label("Fecha Inscripción:", "Data Inscripció:"), date("fecha2")}},
                         QString());
}

// Account rows come first and card rows after them, so the label "Titular:" can appear twice:
// first for the account holder, then for the card holder.
QString Filling::bankTable() const {
    const auto label = [this](const char* spanish, const char* catalanText) {
        return QString::fromUtf8(catalan ? catalanText : spanish);
    };
    QList<QPair<QString, QString>> rows = {{label("Titular:", "Titular:"), T("mpTitularBankAccount")},
                                           {label("NºCuenta:", "N.Compte:"), T("mpNumCuenta")},
                                           {label("Entidad Bancaria:", "Entitat Bancària:"), T("mpEntBanc")},
                                           {label("Agencia:", "Agència:"), T("mpAgencia")},
                                           {label("NºTarjeta:", "NºTargeta:"), T("mpNumCreditCard")},
                                           {label("Titular:", "Titular:"), T("mpTitularCardAccount")}};
    // The validity dates belong to the card, so they are added only with a card number, even if
    // the dossier holds dates without one.
    if (!T("mpNumCreditCard").isEmpty()) {
        rows.append({label("Fecha Ini.Validez:", "Data Ini.Validesa:"), T("mpInitDate")});
        rows.append({label("Fecha Caducidad:", "Data Caducitat:"), T("mpEndDate")});
    }
    return labelledTable(rows, kNbsp);
}

// Builds one table with two headed sections from the request's Applicant node. The headings stay
// even when a section has no rows.
QString Filling::attributesTable() const {
    QString table = QStringLiteral("<Table><tr><td colspan=\"3\"><b><span class=\"style12\"><span class=\"style13\">") +
                    (catalan ? QStringLiteral("Atributs") : QStringLiteral("Atributos")) +
                    QStringLiteral("</span></span></b></td></tr>");
    // The request is optional. Without one, a default XmlNode takes the applicant's place and the
    // lookups below need no second branch.
    const XmlNode applicant = c.request ? c.request->root().find(QStringLiteral("Applicant")) : XmlNode();
    // getDescOID() gets one of two codes derived from the Catalan flag, not the context's language
    // as given.
    const QString language = catalan ? QStringLiteral("CAT") : QStringLiteral("ESP");
    // Attributes and extensions differ only in element names, so one lambda serves both. A row
    // shows the description with the identifier behind it, as in "Name (1.2.3):", and an item
    // without an identifier is skipped.
    const auto rows = [&](const char* list, const char* idField, const char* valueField) {
        QString html;
        for (const XmlNode& item : applicant.find(QLatin1String(list)).children()) {
            const QString oid = item.find(QLatin1String(idField)).text().trimmed();
            if (oid.isEmpty()) continue;
            html += QStringLiteral("<tr><td class=\"style14\">") + escapeHtml(getDescOID(oid, language)) +
                    QStringLiteral(" (") + escapeHtml(oid) + QStringLiteral("):</td><td class=\"style13\">") +
                    escapeHtml(item.find(QLatin1String(valueField)).text().trimmed()) + QStringLiteral("</td></tr>");
        }
        return html;
    };
    table += rows("Attributes", "AttributeType", "AttributeValue");
    table += QStringLiteral("<tr><td colspan=2 ><span class=\"style12\"><span class=\"style13\"><b>") +
             (catalan ? QStringLiteral("Extensions") : QStringLiteral("Extensiones")) +
             QStringLiteral("</b></span></span></td></tr>");
    table += rows("Extensions", "ExtensionOID", "ExtensionValue");
    return table + QStringLiteral("</Table>");
}

// Builds the sentence on the capacity in which the operator acts, as plain text for the caller to
// escape. A filled nifPersona selects the wording that names the company; otherwise the operator
// acts in their own name. An empty nifPersona and title, with level2 "Nivel X", give "Actuando
// como Nivel X en nombre y representación propio:".
QString Filling::operatorHeader() const {
    const TOperatorCertificate& op = c.operatorCertificate;
    QString header;
    if (!catalan) {
        const QString title = op.level1.isEmpty() ? op.level2 : op.level1;
        header = !op.nifPersona.isEmpty()
                     ? QStringLiteral("Actuando ") + op.companyName + QStringLiteral(" como ") + title +
                           QStringLiteral(" y en su nombre y representación")
                     : QStringLiteral("Actuando  como ") + title + QStringLiteral(" en nombre y representación propio");
        if (!op.professionalTitle.isEmpty()) header += QStringLiteral(" en calidad de ") + op.professionalTitle;
    } else {
        const QString title = op.level1.isEmpty() ? QStringLiteral("Autoritat de Registre Reconeguda Nivell 2 ")
                                                  : QStringLiteral("Autoritat de Registre Reconeguda Nivell 1 ");
        header = !op.nifPersona.isEmpty()
                     ? QStringLiteral("Actuant ") + op.companyName + QStringLiteral(" com ") + title +
                           QStringLiteral(" i en el seu nom i representació ")
                     : QStringLiteral("Actuant  com ") + title + QStringLiteral(" en el seu nom i representació");
        // One Catalan wording ends with a space and the other does not, so a space is added only
        // where it is missing.
        if (!op.professionalTitle.isEmpty())
            header += (header.endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) +
                      QStringLiteral("en qualitat de ") + op.professionalTitle;
    }
    return header + QLatin1Char(':');
}

}  // namespace

// Takes the operator's texts out of the certificate once, so that filling a document works on
// plain strings and does not need the certificate object.
TOperatorCertificate TOperatorCertificate::from(const TCertificateAR& certificate) {
    TOperatorCertificate op;
    op.commonName = certificate.getCertificateName();
    op.surnames = certificate.getApellidos();
    op.nif = certificate.getNIF();
    op.nifPersona = certificate.getNIFPersona();
    op.companyName = certificate.getRazonSocial();
    op.professionalTitle = certificate.getTituloProfesional();
    op.level1 = certificate.getARRecNivel1();
    op.level2 = certificate.getARRecNivel2();
    op.address = certificate.getDireccion();
    op.town = certificate.getPoblacion();
    op.country = certificate.getPais();
    op.telephone = certificate.getTelefono();
    op.fax = certificate.getFax();
    op.email = certificate.getEMail();
    // The extension values are trimmed and run together without a separator, in this order: " A"
    // and "B " give "AB". Changing the order of the list changes the text of {TIPOAR}.
    for (const char* oid : {"2.999.1.42.2", "2.999.1.42.3", "2.999.1.42.4", "2.999.1.42.9"})
        op.raKind += certificate.getExtensionOID(QLatin1String(oid)).trimmed();
    return op;
}

// A new Filling for each call starts with empty lists, and its references to the arguments are
// used only while they are alive.
QString replaceValues(const QString& templateText, const TRequestDossier& dossier, const TDocumentContext& context) {
    return Filling(dossier, context).apply(templateText);
}

// The pattern wants a capital after the brace, then capitals, digits or underscores up to the
// closing brace, so a style rule such as {color:red} stays. Braces from dossier values are
// references by now and cannot match.
QString withoutPlaceholders(const QString& html) {
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Z][A-Z0-9_]*\\}"));
    QString text = html;
    // Traced before the removal, one entry for each occurrence, so a placeholder used twice is
    // reported twice.
    for (auto match = placeholder.globalMatch(html); match.hasNext();)
        trace(QStringLiteral("document: %1 had no value and is left out").arg(match.next().captured()));
    return text.remove(placeholder);
}

// Writes a date in words, starting with "el " for a letter and "a " otherwise. For 5 March 2024 at
// 09:05:00 with time, Spanish gives "a 05 de marzo de 2024, a las 09:05:00".
QString documentDate(const QDateTime& when, const QString& language, bool withTime, bool letter) {
    const QString start = letter ? QStringLiteral("el ") : QStringLiteral("a ");
    QString text;
    if (language == QLatin1String("CAT")) {
        // The preposition is part of each entry because Catalan shortens it before a vowel: "de
        // març" but "d'abril". Months count from 1 and the table from 0, hence the subtraction.
        static const char* months[] = {"de gener",    "de febrer", "de març",     "d'abril",
                                       "de maig",     "de juny",   "de juliol",   "d'agost",
                                       "de setembre", "d'octubre", "de novembre", "de desembre"};
        text = start + when.toString(QStringLiteral("dd")) + QLatin1Char(' ') +
               QString::fromUtf8(months[when.date().month() - 1]) + QStringLiteral(" de ") +
               when.toString(QStringLiteral("yyyy"));
        if (withTime) text += QStringLiteral(", a les ") + when.toString(QStringLiteral("HH:mm:ss"));
    } else {
        // The locale is fixed to Spanish, so the month name does not follow the workstation's
        // language.
        text = start + when.toString(QStringLiteral("dd")) + QStringLiteral(" de ") +
               QLocale(QLocale::Spanish, QLocale::Spain).monthName(when.date().month()) + QStringLiteral(" de ") +
               when.toString(QStringLiteral("yyyy"));
        if (withTime) text += QStringLiteral(", a las ") + when.toString(QStringLiteral("HH:mm:ss"));
    }
    return text;
}

// Makes a text fit for HTML and for a Windows-1252 page. Apply it once: a second pass would turn
// "&amp;" into "&amp;amp;".
QString escapeHtml(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // In this switch, continue goes on to the next character of the loop, while break only
        // leaves the switch and leads to the encoding checks below.
        switch (ch.unicode()) {
            case '&':
                escaped += QStringLiteral("&amp;");
                continue;
            case '<':
                escaped += QStringLiteral("&lt;");
                continue;
            case '>':
                escaped += QStringLiteral("&gt;");
                continue;
            case '"':
                escaped += QStringLiteral("&quot;");
                continue;
            // Braces as references: a value never becomes a placeholder for a later step.
            case '{':
                escaped += QStringLiteral("&#123;");
                continue;
            case '}':
                escaped += QStringLiteral("&#125;");
                continue;
            default:
                break;
        }
        // Characters beyond 16 bits take two units in a QString and must become one reference:
        // D83D and DE00 give "&#128512;". The extra step forward keeps the second unit from being
        // written again.
        if (ch.isHighSurrogate() && i + 1 < text.size()) {
            escaped += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(ch, text[i + 1]));
            ++i;
        } else if (!cp1252::canEncode(QStringView(&ch, 1))) {
            // A character outside Windows-1252 is written by its number, so "ł" (U+0142) becomes
            // "&#322;", while "é" and "€" are in the code page and stay as they are.
            escaped += QStringLiteral("&#%1;").arg(ch.unicode());
        } else {
            escaped += ch;
        }
    }
    return escaped;
}

}  // namespace tessaly
