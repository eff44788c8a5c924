/*
 * Turns a dossier into printable HTML and, through the viewer given at construction, puts it in
 * front of the operator. The usual path picks a template by document kind, country and language,
 * for some kinds also by certificate family, puts dossier and context values in place of its
 * placeholders and hands the text back. The execute methods pass that text on to show, which drops
 * an empty one. Save-as names, device type and image fetcher are kept between calls, so they must
 * be set before the document that needs them.
 */
#include "core/documents/TImprimirFormularios.h"

#include "core/config/OidDescriptions.h"
#include "core/request/XmlNode.h"
#include "core/shared/IOperator.h"

#include <QLocale>

namespace tessaly {

// The dossier and the operator are kept by reference and the viewer as a plain pointer, so they
// must outlive this object. A null viewer is allowed: texts can still be prepared, but nothing is
// shown.
TImprimirFormularios::TImprimirFormularios(const TRequestDossier& dossier, TDocumentContext context, IOperator& op,
                                           IDocumentViewer* viewer)
    : m_dossier(dossier), m_context(std::move(context)), m_operator(op), m_viewer(viewer) {}

// Kept for later documents too, until the next call replaces them.
void TImprimirFormularios::setSaveAs(const QString& folder, const QString& name) {
    m_folder = folder;
    m_saveAsName = name;
}

QString TImprimirFormularios::familyTemplate(DocumentKind kind, const QString& language) {
    const RequestRow& e = m_dossier.extensiontitular;
    // The family depends on more than the type code: the SSL and Sede subtypes of the extension
    // row and the device type also decide it, so setDeviceType has to come before this call.
    const auto family = certificateFamily(m_dossier.type(), e.value(QStringLiteral("SSL_TipoSSL")).toInt(),
                                          e.value(QStringLiteral("Sede_TipoSede")).toInt(), m_device);
    // The operator is told here, once; the empty name then makes fillFamily return empty text, and
    // show opens no window for it.
    if (!family) {
        m_operator.ShowMessageSevere(QStringLiteral("Tessaly"), QStringLiteral("TIPO NO CONTROLADO"));
        return {};
    }
    return templateName(kind, *family, m_context.isoCountry, language);
}

// No language means Spanish. Codes are upper-cased because later comparisons, such as the one with
// CAT in fillCarta, are exact: "cat" becomes "CAT".
QString TImprimirFormularios::withLanguage(const QString& language) const {
    return language.isEmpty() ? QStringLiteral("ESP") : language.toUpper();
}

QString TImprimirFormularios::fillFamily(DocumentKind kind, const QString& language) {
    // familyTemplate uses the language exactly as it gets it, so it is normalised before the call.
    const QString name = familyTemplate(kind, withLanguage(language));
    if (name.isEmpty()) return {};
    // The language is set on a copy, so one document in another language does not change the
    // context used for the next.
    TDocumentContext context = m_context;
    context.language = withLanguage(language);
    // A template that cannot be read counts as empty text instead of raising an error.
    return withoutPlaceholders(replaceValues(templateText(name).value_or(QString()), m_dossier, context));
}

// Like fillFamily, but for kinds whose template does not depend on the certificate family; the
// empty family name says so, and no operator message can arise here.
QString TImprimirFormularios::fill(DocumentKind kind, const QString& language) {
    TDocumentContext context = m_context;
    context.language = withLanguage(language);
    const QString name = templateName(kind, QString(), m_context.isoCountry, context.language);
    return withoutPlaceholders(replaceValues(templateText(name).value_or(QString()), m_dossier, context));
}

// Only {IDAR} is filled in. The dossier is not consulted and leftover placeholders are not
// cleared, so other ones in the template stay in the returned text.
QString TImprimirFormularios::prepareActa(const QString& arText, const QString& language) {
    return templateText(templateName(DocumentKind::Acta, QString(), m_context.isoCountry, withLanguage(language)))
        .value_or(QString())
        .replace(QStringLiteral("{IDAR}"), arText);
}

QString TImprimirFormularios::prepareActaBatch(const QString& arText, const QString& language) {
    return templateText(templateName(DocumentKind::ActaBatch, QString(), m_context.isoCountry, withLanguage(language)))
        .value_or(QString())
        .replace(QStringLiteral("{IDAR}"), arText);
}

// The country comes from the caller and not from the context, and the template is returned with
// its placeholders still in it.
QString TImprimirFormularios::prepareCorreo(const QString& isoCountry, const QString& language) {
    return templateText(templateName(DocumentKind::Correo, QString(), isoCountry, withLanguage(language)))
        .value_or(QString());
}

QString TImprimirFormularios::fillCarta(const QString& user, const QString& password, const QString& language,
                                        bool reprint) {
    const QString lang = withLanguage(language);
    QString text =
        templateText(templateName(DocumentKind::Carta, QString(), m_context.isoCountry, lang)).value_or(QString());
    const RequestRow& t = m_dossier.titular;
    const RequestRow& x = m_dossier.extratitular;
    const auto f = [](const RequestRow& row, const char* field) { return row.text(QLatin1String(field)); };
    QList<QPair<QString, QString>> values;
    // A reprint takes the names from the subscriber's row, while the first letter addresses the
    // representative. {EMAIL} is filled only in the first letter; on a reprint it is left to
    // withoutPlaceholders at the end.
    if (reprint) {
        values = {{"{NOMBRE}", f(t, "Nombre")},
                  {"{APELLIDOS}", f(t, "Apellido1") + QLatin1Char(' ') + f(t, "Apellido2")},
                  {"{TRATAMIENTO}", f(x, "Tratamiento")}};
    } else {
        values = {{"{NOMBRE}", f(x, "NombreRepresentante")},
                  {"{APELLIDOS}", f(x, "Apellido1Representante") + QLatin1Char(' ') + f(x, "Apellido2Representante")},
                  {"{TRATAMIENTO}", f(x, "TratamientoRepresentante")},
                  {"{EMAIL}", f(t, "email")}};
    }
    values += {{"{NOMBREUSUARIO}", user}, {"{PSWUSUARIO}", password}, {"{UID}", m_context.deviceId}};
    // Values are plain text going into HTML, so each is escaped; a name with an ampersand would
    // otherwise be read as markup.
    for (const auto& [placeholder, value] : values) text.replace(placeholder, escapeHtml(value));

    // Only Catalan has its own texts and picture in this method; all other languages get the
    // Spanish ones.
    const bool catalan = lang == QLatin1String("CAT");
    const auto image = [this](const QString& remoteFile) {
        return escapeHtml(documentImage(remoteFile, m_context.connected, m_context.imagesAddress));
    };
    // The closing brace is part of the searched text, so {IMGFORMULARIO} does not match the start
    // of {IMGFORMULARIOBARRA}.
    text.replace(QStringLiteral("{IMGFORMULARIO}"), image(QStringLiteral("logo_velor.jpg")));
    text.replace(QStringLiteral("{IMGFORMULARIOBARRA}"), image(QStringLiteral("mainbarra.jpg")));
    // The signature is taken from the program's resources and does not go through documentImage,
    // so it is the same whether the context is connected or not.
    text.replace(QStringLiteral("{IMGFIRMA}"), QStringLiteral("qrc") + templateImage(QStringLiteral("firma.png")));
    text.replace(
        QStringLiteral("{IMGINSTRUCCIONESCARTA}"),
        image(catalan ? QStringLiteral("imgcartaactivacion_CAT.jpg") : QStringLiteral("imgcartaactivacion_ESP.jpg")));
    if (!reprint) {
        // Two extensions a row, each a caption and its value, the token serial left out.
        QString table = QStringLiteral("<table class=\"data\" width=\"100%\">");
        // Without a request an empty node stands in, which leaves the table without rows.
        const XmlNode extensions =
            m_context.request
                ? m_context.request->root().find(QStringLiteral("Applicant")).find(QStringLiteral("Extensions"))
                : XmlNode();
        int column = 0;
        for (const XmlNode& extension : extensions.children()) {
            const QString oid = extension.find(QStringLiteral("ExtensionOID")).text().trimmed();
            // Skipped before column is advanced, so the left-out extension leaves no gap in the
            // two-per-row layout.
            if (oid == QLatin1String("2.999.1.47.1")) continue;
            const QString description = getDescOID(oid, lang);
            const QString cells =
                QStringLiteral("<td class=\"label\" width=\"20%\">%1</td><td width=\"30%\">%2</td>")
                    .arg(escapeHtml(description.isEmpty() ? oid : description),
                         escapeHtml(extension.find(QStringLiteral("ExtensionValue")).text().trimmed()));
            // An even column opens a row and an odd one closes it. With three extensions, columns
            // 0 and 1 make the first row and column 2 opens the second, which is closed after the
            // loop.
            table += column++ % 2 == 0 ? QStringLiteral("<tr>") + cells : cells + QStringLiteral("</tr>");
        }
        // An odd count leaves a row open; two empty cells, the width of one caption and value,
        // complete it.
        if (column % 2 == 1) table += QStringLiteral("<td></td><td></td></tr>");
        text.replace(QStringLiteral("{EXTENSIONES}"), table + QStringLiteral("</table>"));
    }
    // The note on the time's origin is blank when the time came from the service. The texts
    // already hold HTML entities, so they are not escaped again.
    text.replace(QStringLiteral("{TIPO_HORA}"),
                 m_context.timeFromService ? QStringLiteral(" ")
                 : catalan                 ? QStringLiteral("Data/Hora obtinguda del sistema inform&agrave;tic ")
                                           : QStringLiteral("Fecha/Hora obtenida del sistema inform&aacute;tico "));
    text.replace(QStringLiteral("{HOY}"), escapeHtml(documentDate(m_context.now, lang, false, true)));
    text.replace(QStringLiteral("{HOY_HORA}"), escapeHtml(documentDate(m_context.now, lang, true, true)));
    return withoutPlaceholders(text);
}

// Builds the invoice from a line template and a page template. The prices 152.95 and 0.58 appear
// both in the detail lines and in the total, so a change has to be made in all those places.
QString TImprimirFormularios::fillFacturaProformaREA(int scannedDocuments, bool paid) {
    const QString lineTemplate = templateText(kProformaLineTemplate).value_or(QString());
    const QLocale locale;
    const auto line = [&lineTemplate](const QString& quantity, const QString& description, const QString& unit,
                                      const QString& total) {
        // Works on a copy because replace changes the string in place; the next line needs the
        // placeholders intact.
        return QString(lineTemplate)
            .replace(QStringLiteral("{CANTIDAD}"), quantity)
            .replace(QStringLiteral("{DESCRIPCION}"), description)
            .replace(QStringLiteral("{PUNIDAD}"), unit)
            .replace(QStringLiteral("{PTOTAL}"), total);
    };
    QString lines = line(QStringLiteral("1"), QStringLiteral("CERTIFICADO ELECTRONICO REA"),
                         QStringLiteral("152.95 &euro;"), QStringLiteral("152.95  &euro;"));
    // With no scanned documents the detail line is left out. Three of them give 3 * 0.58 = 1.74
    // for the line and 152.95 + 1.74 = 154.69 for the total, written with the default locale's
    // decimal sign.
    if (scannedDocuments > 0)
        lines += line(QString::number(scannedDocuments), QStringLiteral("DOCUMENTO DIGITALIZADO"),
                      QStringLiteral("0.58  &euro;"), locale.toString(scannedDocuments * 0.58, 'f', 2));
    const RequestRow& t = m_dossier.titular;
    // Dossier texts are escaped here, while the amounts above carry their own euro entity and are
    // inserted as they are.
    const auto f = [&t](const char* field) { return escapeHtml(t.text(QLatin1String(field))); };
    const QDate today = m_context.now.date();
    return templateText(kProformaTemplate)
        .value_or(QString())
        .replace(QStringLiteral("{IMG}"), QStringLiteral("qrc") + templateImage(QStringLiteral("logo_velor_ac.png")))
        .replace(QStringLiteral("{FECHA_AÑO}"), today.toString(QStringLiteral("yyyy")))
        .replace(QStringLiteral("{FECHA}"), today.toString(QStringLiteral("dd/MM/yyyy")))
        .replace(QStringLiteral("{RAZONSOCIAL}"), f("CommonName"))
        .replace(QStringLiteral("{DIRECCION}"), f("DirFiscal"))
        .replace(QStringLiteral("{CP}"), f("CP"))
        .replace(QStringLiteral("{POBLACION}"), f("Poblacion"))
        .replace(QStringLiteral("{PROVINCIA}"), f("Provincia"))
        .replace(QStringLiteral("{CIF}"), f("NIFTitular"))
        .replace(QStringLiteral("{LINEASDETALLE}"), lines)
        .replace(QStringLiteral("{TOTAL}"), locale.toString(152.95 + scannedDocuments * 0.58, 'f', 2))
        .replace(QStringLiteral("{PAGADO_SINO}"), paid ? QStringLiteral("PAGADO") : QStringLiteral("NO PAGADO"));
}

void TImprimirFormularios::ImprimirTextoWEB(const QString& html, int copies, bool maximised) {
    // Without a viewer the call does nothing and reports nothing.
    if (!m_viewer) return;
    TViewedDocument document;
    document.html = html;
    document.copies = copies;
    document.maximised = maximised;
    document.folder = m_folder;
    document.saveAsName = m_saveAsName;
    // The fetcher is handed over only in a connected context; otherwise the document keeps an
    // empty one and is limited to built-in images.
    if (m_context.connected) document.images = m_images;
    m_viewer->show(document);
}

void TImprimirFormularios::show(const QString& html, int copies) {
    if (!html.isEmpty()) ImprimirTextoWEB(html, copies);
}

}  // namespace tessaly
