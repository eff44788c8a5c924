/*
 * Builds the resource name of a document's template, loads that template as text and turns a
 * finished document into bytes. The results of certificateFamily and documentLanguage fit the
 * parameters of templateName, whose result templateText looks up. Text is decoded from
 * Windows-1252 on the way in, and documentBytes picks the encoding on the way out. The image
 * functions answer either a server address or the path of a built-in copy.
 */
#include "core/documents/DocumentTemplates.h"

#include "core/shared/Cp1252.h"
#include "core/store/CertificateTypes.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initDocumentResources() {
    Q_INIT_RESOURCE(documents);
}

namespace tessaly {

void ensureDocumentResources() {
    // A function-local static is initialised once, on the first call, so later calls register
    // nothing again. The comma expression is there because the init function returns void.
    static const bool registered = (initDocumentResources(), true);
    Q_UNUSED(registered);
}

std::optional<QString> certificateFamily(const QString& type, int ssl, int seat, const QString& device) {
    // A subtype out of range answers none at once and is not looked up in the table: "SL" with ssl
    // 3 has no family, with ssl 2 it has "SSL".
    if (type == QLatin1String("SL"))
        return ssl >= 0 && ssl <= 2 ? std::optional<QString>(QStringLiteral("SSL")) : std::nullopt;
    if (type == QLatin1String("SD"))
        return seat == 0 || seat == 1 ? std::optional<QString>(QStringLiteral("SSL")) : std::nullopt;
    // Only the exact text "HSM" selects SAPA; an empty device gives SAPM.
    if (type == QLatin1String("AP"))
        return device == QLatin1String("HSM") ? QStringLiteral("SAPA") : QStringLiteral("SAPM");
    const TCertificateType* entry = certificateType(type);
    if (!entry || entry->documentFamily.isEmpty()) return std::nullopt;
    return entry->documentFamily;
}

QString documentLanguage(const QString& isoCountry, const QString& c334) {
    // Ecuador wins over the dossier's language: "EC" with "CAT" still gives "ESP".
    if (isoCountry.compare(QLatin1String("ec"), Qt::CaseInsensitive) == 0 || c334.trimmed().isEmpty())
        return QStringLiteral("ESP");
    return c334.trimmed().toUpper();
}

QString templateName(DocumentKind kind, const QString& family, const QString& isoCountry, const QString& language) {
    // For example, Formulario with family "SSL", country "es" and language "CAT" gives
    // "FORMSSL_ES_CAT".
    const QString suffix = QLatin1Char('_') + isoCountry.toUpper() + QLatin1Char('_') + language.toUpper();
    switch (kind) {
        case DocumentKind::Formulario:
            return QStringLiteral("FORM") + family + suffix;
        case DocumentKind::Contrato:
            return QStringLiteral("CONTRATO") + family + suffix;
        case DocumentKind::ActaIdent:
            return QStringLiteral("ACTAIDENT") + suffix;
        case DocumentKind::ActaTestim:
            return QStringLiteral("ACTATESTIM") + suffix;
        case DocumentKind::Acta:
            return QStringLiteral("PLANTILLAACTA") + suffix;
        case DocumentKind::ActaBatch:
            return QStringLiteral("PLANTILLAACTABATCH") + suffix;
        case DocumentKind::Carta:
            return QStringLiteral("CARTAUSUARIO") + suffix;
        case DocumentKind::CartaMandatario:
            return QStringLiteral("CARTAMANDATARIO") + suffix;
        case DocumentKind::Correo:
            return QStringLiteral("CORREO") + suffix;
    }
    return {};
}

namespace {

QString resourceText(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty text, so an include naming an absent part
    // vanishes from the document.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return cp1252::toUnicode(file.readAll());
}

}  // namespace

QByteArray documentBytes(const QString& html) {
    // Matches utf-8 and utf8, quoted or not, also inside a content attribute; [^>]* keeps the
    // search within one meta tag.
    static const QRegularExpression declared(QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?\s*utf-?8)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Only the head can declare it: the body is not searched.
    const qsizetype bodyAt = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    const QString head = html.left(bodyAt < 0 ? html.size() : bodyAt);
    return declared.match(head).hasMatch() ? html.toUtf8() : cp1252::fromUnicode(html);
}

std::optional<QString> templateText(const QString& name) {
    ensureDocumentResources();
    // The empty name is ruled out first, since the path would then name the templates folder
    // itself.
    if (name.isEmpty() || !QFile::exists(QStringLiteral(":/documents/templates/") + name)) return std::nullopt;
    QString text = resourceText(QStringLiteral(":/documents/templates/") + name);
    // Shared parts (style, header, footer) stand once in the resources: <!--#include NAME-->.
    static const QRegularExpression include(QStringLiteral("<!--#include ([A-Za-z0-9_]+)-->"));
    int parts = 0;
    // Each pass searches again from the start, because a replacement shifts the offsets and the
    // inserted part may hold includes of its own. The limit of 32 replacements ends a part that
    // includes itself.
    for (QRegularExpressionMatch match = include.match(text); match.hasMatch() && parts++ < 32;
         match = include.match(text)) {
        const QString part =
            resourceText(QStringLiteral(":/documents/parts/") + match.captured(1) + QStringLiteral(".html"));
        text.replace(match.capturedStart(), match.capturedLength(), part);
    }
    return text;
}

QString templateImage(const QString& file) {
    ensureDocumentResources();
    return QStringLiteral(":/documents/images/") + file;
}

QString builtInImageFor(const QString& remoteFile) {
    // The server's images and the program's copies of them.
    static const QHash<QString, QString> copies = {
        {QStringLiteral("logo_velor.jpg"), QStringLiteral("img1.png")},
        {QStringLiteral("mainbarra.jpg"), QStringLiteral("barra.png")},
        {QStringLiteral("imgcartaactivacion_CAT.jpg"), QStringLiteral("imgcartaactivacion_cat.png")},
        {QStringLiteral("imgcartaactivacion_ESP.jpg"), QStringLiteral("imgcartaactivacion_esp.png")}};
    const QString copy = copies.value(remoteFile);
    return copy.isEmpty() ? QString() : templateImage(copy);
}

QString documentImage(const QString& remoteFile, bool connected, const QString& imagesAddress) {
    if (connected) return imagesAddress + remoteFile;
    // The resource path already starts with ":/", so the prefix makes it a URL: "logo_velor.jpg"
    // becomes "qrc:/documents/images/img1.png".
    return QStringLiteral("qrc") + builtInImageFor(remoteFile);
}

}  // namespace tessaly
