/*
 * Builds the XML documents that go beside the main request: the administrative form, the course
 * form and the registration authority's statement. The first two read dossier rows and pass each
 * value through ExtraItems, which files it as a type and value pair under a section of the
 * applicant node. Blank values are dropped there, so the builders hand over fields without testing
 * them. The statement is fixed text and uses no dossier data. A stored date that cannot be read
 * throws RequestError out of GenerarXMLExtra, and no document is returned.
 */
#include "core/request/RequestDocuments.h"

namespace tessaly {
namespace {

// Writes (key, value) items under Administrative or Acreditation, trimmed,
// skipping empty values.
class ExtraItems {
public:
    // The node is taken by value, and the builders return the document after writing through this
    // copy. The class therefore depends on a copied XmlNode still referring to the same tree.
    explicit ExtraItems(XmlNode applicant) : m_applicant(std::move(applicant)) {}

    void administrative(const QString& key, const QString& value) { add(QStringLiteral("Administrative"), key, value); }
    void accreditation(const QString& key, const QString& value) { add(QStringLiteral("Acreditation"), key, value); }

private:
    // A value of blanks counts as empty: "  12 " is stored as "12", while "   " adds no item.
    void add(const QString& section, const QString& key, const QString& value) {
        const QString text = value.trimmed();
        if (text.isEmpty()) return;
        // The section is looked up after the empty test, so a dropped value does not reach the
        // tree at all. Each kept value gets an Attribute of its own, even when the key was used
        // before.
        XmlNode item = m_applicant.child(section).add(QStringLiteral("Attribute"));
        item.set(QStringLiteral("AttributeType"), key.trimmed());
        item.set(QStringLiteral("AttributeValue"), text);
    }

    XmlNode m_applicant;
};

// A stored date in FORMAT; empty stays empty, a text that is not a date ends the build.
QString dateText(const RequestRow& row, const QString& table, const char* field, const QString& format) {
    const QString name = QString::fromLatin1(field);
    // A blank field is tested before it is parsed, so a missing date is not mistaken for a bad
    // one. The empty text returned is then dropped by ExtraItems.
    if (row.text(name).trimmed().isEmpty()) return {};
    const QDateTime date = row.dateTime(name);
    // The message names table, field and stored text, for example "acreditation.fecha1", so the
    // operator can find the value to correct.
    if (!date.isValid())
        throw RequestError(QStringLiteral("%1.%2 no es una fecha válida: %3").arg(table, name, row.text(name)));
    // With yyyy-MM-dd the fifth of March 2024 becomes 2024-03-05.
    return date.toString(format);
}

}  // namespace

RequestDocument GenerarXMLExtra(const TRequestDossier& dossier, const TRequestEnvironment& environment) {
    RequestDocument document = RequestDocument::NewApplicationExtraForm();
    document.setEncoding(QStringLiteral("UTF-8"));
    XmlNode applicant = document.root().child(QStringLiteral("Applicant"));
    // ITEMS works on a copy of the node; APPLICANT is kept for the direct access at the end.
    ExtraItems items(applicant);
    const RequestRow& t = dossier.titular;
    const RequestRow& x = dossier.extratitular;
    const RequestRow& f = dossier.facturacion;
    const RequestRow& a = dossier.acreditation;
    // Short readers, one for each row: T for titular, F for facturacion, A for acreditation. The
    // extratitular row needs none, as just its creation date is read.
    const auto T = [&t](const char* field) { return t.text(QString::fromLatin1(field)); };
    const auto F = [&f](const char* field) { return f.text(QString::fromLatin1(field)); };
    const auto A = [&a](const char* field) { return a.text(QString::fromLatin1(field)); };
    // The two accreditation dates carry the day alone; the creation date above the others also
    // keeps its time of day.
    const QString day = QStringLiteral("yyyy-MM-dd");

    items.administrative(QStringLiteral("TIPOTARJETA"), T("tipotarjeta"));
    items.administrative(
        QStringLiteral("FECHA_CREACIONREGISTRO"),
        dateText(x, QStringLiteral("extratitular"), "fcreacion", QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    items.administrative(QStringLiteral("CARGOREPRESENTANTE"), T("CargoRepresentante"));
    items.administrative(QStringLiteral("EMAILREPRESENTANTE"), T("emailRepresentante"));
    items.administrative(QStringLiteral("MOVIL"), T("movil"));
    items.accreditation(QStringLiteral("DOCUMENTO"), A("documento"));
    items.accreditation(QStringLiteral("TIPO"), A("tipo"));
    items.accreditation(QStringLiteral("ENTIDAD"), A("entidad"));
    items.accreditation(QStringLiteral("FECHA_EXPEDICION"), dateText(a, QStringLiteral("acreditation"), "fecha1", day));
    items.accreditation(QStringLiteral("REGISTRO"), A("registro"));
    items.accreditation(QStringLiteral("INSCRIPCION"), A("inscripcion"));
    items.accreditation(QStringLiteral("FECHA_INSCRIPCION"),
                        dateText(a, QStringLiteral("acreditation"), "fecha2", day));
    items.administrative(QStringLiteral("COBRO_SOLICITUD_CERTIFICADO"), T("chk_cbr_scert"));
    items.administrative(QStringLiteral("COBRO_SOLICITUD_CERTIFICADO_ADV"), F("cobrador"));
    items.administrative(QStringLiteral("ENTREGA_USB"), F("USB"));
    items.administrative(QStringLiteral("CODIGO_PREPAGO"), F("CODPREPAGO"));
    // A constant, so this item is written even when CODPREPAGO is blank and its own item is
    // dropped.
    items.administrative(QStringLiteral("CHECK_CODIGO_PREPAGO"), QStringLiteral("1"));
    // The two profiles are tested independently: a dossier with both gets two PERFIL_ACTIVACION
    // items, REAC before REAPRE.
    if (dossier.hasProfile(QStringLiteral("REAC")))
        items.administrative(QStringLiteral("PERFIL_ACTIVACION"), QStringLiteral("REAC"));
    if (dossier.hasProfile(QStringLiteral("REAPRE")))
        items.administrative(QStringLiteral("PERFIL_ACTIVACION"), QStringLiteral("REAPRE"));
    // The partner is optional and is read only when set; a blank one would still be dropped by
    // ExtraItems.
    if (environment.partner) items.administrative(QStringLiteral("PARTNER_SUSCRIPTOR"), *environment.partner);
    // Pairs of item key and facturacion field. The field names differ in upper and lower case and
    // are passed to the row exactly as spelt here.
    const std::pair<const char*, const char*> billing[] = {
        {"FACTURACION_NOMBRE", "Nombre"},       {"FACTURACION_NIF", "nif"},
        {"FACTURACION_DIRECCION", "direccion"}, {"FACTURACION_POBLACION", "poblacion"},
        {"FACTURACION_PROVINCIA", "provincia"}, {"FACTURACION_CP", "CP"},
        {"FACTURACION_PAIS", "pais"},           {"FACTURACION_FPAGO", "fpago"}};
    for (const auto& [key, field] : billing) items.administrative(QLatin1String(key), F(field));
    items.administrative(QStringLiteral("COBRO_SOLICITUD_ATRIBUTOS"), T("chk_cbr_satr"));
    items.administrative(QStringLiteral("URL"), T("url"));
    items.administrative(QStringLiteral("FORMAJURIDICA"), T("FormaJuridica"));
    items.administrative(QStringLiteral("DENOMINACION"), T("Denominacion"));
    applicant.child(QStringLiteral("InfoCertificate"));
    return document;
}

// The first student alone decides whether there is a course form: no students, or no keycurso on
// the first, gives none. A later student without keycurso does not stop the form.
std::optional<RequestDocument> GenerarCurso(const TRequestDossier& dossier) {
    if (dossier.students.isEmpty() || dossier.students.first().text(QStringLiteral("keycurso")).isEmpty())
        return std::nullopt;
    RequestDocument document = RequestDocument::NewApplicationExtraForm();
    document.setEncoding(QStringLiteral("UTF-8"));
    ExtraItems items(document.root().child(QStringLiteral("Applicant")));
    // The number of rows, including students whose own fields turn out blank.
    items.administrative(QStringLiteral("ALUMNOS"), QString::number(dossier.students.size()));
    int n = 0;
    for (const RequestRow& student : dossier.students) {
        // Counts from 1 and moves on for each student, whatever fields are filled. Two students
        // give NOMBRE_1 and NOMBRE_2; if the first has no second surname, APELLIDO2_1 is missing
        // and APELLIDO2_2 keeps its number.
        const QString suffix = QString::number(++n);
        const auto S = [&student](const char* field) { return student.text(QString::fromLatin1(field)); };
        // The course key has no suffix, so it is repeated once for each student who has one.
        items.administrative(QStringLiteral("CURSO"), S("keycurso"));
        items.administrative(QStringLiteral("NOMBRE_") + suffix, S("nombre"));
        items.administrative(QStringLiteral("APELLIDO1_") + suffix, S("ap1"));
        items.administrative(QStringLiteral("APELLIDO2_") + suffix, S("ap2"));
        items.administrative(QStringLiteral("NIF_") + suffix, S("nif"));
        items.administrative(QStringLiteral("NISS_") + suffix, S("niss"));
        items.administrative(QStringLiteral("CUENTACOTIZACION_") + suffix, S("CUENTACOT"));
    }
    return document;
}

// Takes no arguments: each call yields the same title and text, whatever the request.
RequestDocument GenerarXMLLeyendas() {
    RequestDocument document = RequestDocument::NewApplicationLeyends();
    document.setEncoding(QStringLiteral("UTF-8"));
    XmlNode leyend = document.root()
                         .child(QStringLiteral("Applicant"))
                         .child(QStringLiteral("Leyends"))
                         .add(QStringLiteral("Leyend"));
    leyend.set(QStringLiteral("LeyendTitle"), QStringLiteral("DICTAMEN DE LA AUTORIDAD DE REGISTRO"));
    // One value joined from adjacent literals, so the blanks at their ends separate words and must
    // survive rewrapping. The <br/> marks are part of the text handed to set, not nodes built
    // here.
    leyend.set(
        QStringLiteral("LeyendValue"),
        QStringLiteral(
            "Esta acta de identificación ha sido realizada contando con la presencia "
            "física del solicitante, el cuál ha acreditado su identidad y demás información personal mediante"
            " los documentos que se relacionan en el formulario de solicitud. Las copias que acompañan al "
            "formulario de"
            " solicitud han sido obtenidas directamente por esta Autoridad de Registro, habiendo firmado y "
            "numerado cada una de ellas.<br/>"
            "Durante la personación del solicitante se le han formulado diversas preguntas, todas ellas "
            "respondidas personamente, sin intermediación ni coacción de terceros.  De forma expresa y concreta "
            "ha sido consultado:<br/>"
            "-¿Realiza esta solicitud sin estar sometido a coacción alguna?:   Responde que lo hace libremente y "
            "por voluntad propia.<br/>"
            "¿Tiene conocimientos sobre los Sistemas de Certificación Electrónica de Velor AC?  Responde que si, "
            "sin plantear duda alguna.<br/>"
            "¿Conoce las Obligaciones y Derechos de los titulares de certificados de Velor AC?     Responde que "
            "si, sin plantear duda alguna.¿Conoce el Sistema de Micropagos de Velor AC?  Responde que si, sin "
            "plantear duda alguna.<br/>"
            "Esta Autoridad de Registro hace constar que no conoce impedimento alguno para la emisión del "
            "certificado solicitado, ni alberga duda alguna sobre la capacidad de obrar del solicitante y sobre "
            "la libre voluntad con la que ejercita esta solicitud.<br/>"
            "Y para que conste firma el presente documento,"));
    return document;
}

}  // namespace tessaly
