#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessaly {

// The printed documents of a request, by the template family they use.
enum class DocumentKind {
    Formulario,       // request form, per certificate family
    Contrato,         // subscription contract, per certificate family
    ActaIdent,        // identification record
    ActaTestim,       // testimony record
    Acta,             // the short RA record confirmed at Generate ID
    ActaBatch,        // the same for a batch of requests
    Carta,            // the subscriber's letter with the device password
    CartaMandatario,  // the mandate letter
    Correo,           // the password mail body
};

// The template family of a certificate type; none for a type the documents
// do not cover ("TIPO NO CONTROLADO"). SSL and SEAT are the server and seat
// subtypes, DEVICE the device type chosen at Generate ID.
std::optional<QString> certificateFamily(const QString& type, int ssl, int seat, const QString& device);

// "ESP" or "CAT": the dossier's language (C334), Spanish when empty or in Ecuador.
QString documentLanguage(const QString& isoCountry, const QString& c334);

// The resource name of a document's template ("FORMPFIS_ES_ESP"); FAMILY only
// matters for forms and contracts.
QString templateName(DocumentKind kind, const QString& family, const QString& isoCountry, const QString& language);
inline const QString kProformaTemplate = QStringLiteral("PLANTILLAFACTURAPROFORMA");
inline const QString kProformaLineTemplate = QStringLiteral("PLANTILLALINEADETALLEFACTURAPROFORMA");

// The template's text (Windows-1252 in the resources) with its shared parts
// put in; none when the program has no template of that name.
std::optional<QString> templateText(const QString& name);

// The bytes of an HTML document in the charset it declares in its meta
// element: UTF-8 when it says so, Windows-1252 otherwise (the templates' own).
// What is signed must read right in the charset the reader is told.
QByteArray documentBytes(const QString& html);

// Where the templates' images are: ":/documents/images/<file>".
QString templateImage(const QString& file);

// The address of the authority's image REMOTEFILE in a document: on its
// image server (IMAGESADDRESS) when connected, else the program's own copy
// ("qrc:/..."). Not escaped for HTML.
QString documentImage(const QString& remoteFile, bool connected, const QString& imagesAddress);
// The program's own copy of the server's image REMOTEFILE (its resource
// path), which stands in when the server cannot give it; empty when none.
QString builtInImageFor(const QString& remoteFile);

// Registers the templates and images with Qt's resource system (the core is a
// static library, so they are not registered by themselves); safe to call often.
void ensureDocumentResources();

}  // namespace tessaly
