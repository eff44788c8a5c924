#pragma once

#include "core/capture/DocumentRecorder.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

// The kinds of document the operator attaches ("OTRO  " with its two blanks).
const QStringList& attachedDocumentKinds();
// The files the gathering dialog accepts: existing .jpg, .jpeg, .png and .pdf files (any case).
bool isAttachableFile(const QString& path);
// FILES in order, each once (the same file chosen twice counts once), only those attachable.
QStringList attachableFiles(const QStringList& files);

// Joins FILES (images and PDFs), in order, into the PDF OUTPUT; false when it could not.
using PdfJoiner = std::function<bool(const QStringList& files, const QString& output)>;

// What an attachment did.
struct TAttachment {
    bool attached = false;
    QString archivo;        // the signed file recorded
    QString tipoDoc;        // the kind recorded
    qint64 row = -1;        // the documents row
    QString notice;         // the notice shown when the files went as a ZIP archive
    QString hashActaPoder;  // the representation document's digest, "SHA256-" + Base64
};

// "Seleccionar Archivos" after "Aceptar": the files joined into one PDF (or,
// when that fails, packed into a ZIP archive the package knows by its
// "ZIP_Doc_" prefix), signed into the request folder and recorded with the
// chosen kind. A representation document is PDF-signed, described
// "Documento de representación", of kind "PoderR." and its digest goes to
// HashActaPoder. A failure records no row. Work files live in a private folder.
TAttachment attachDocuments(DocumentRecorder& recorder, const PdfJoiner& joiner, const QStringList& files,
                            const QString& kind, bool representation);

// CalculaHashYConvierteABase64FromFile with "SHA256": the Base64 digest of the file's bytes; empty when unreadable.
QString sha256Base64OfFile(const QString& path);

}  // namespace tessaly
