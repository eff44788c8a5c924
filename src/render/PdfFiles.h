#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tessaly::pdffiles {

// The program's one helper for whole PDF files (libqpdf). Every output is
// written beside its target and renamed over it, so it appears whole or not
// at all. Each answers false, with the reason traced, when it could not.

// The size of each page of PATH, in points; empty when PATH is not a PDF.
QList<QSizeF> pageSizes(const QString& path);
// OUTPUT: the pages of BASE with the pages of OVERLAY drawn over them, page by
// page; overlay pages past the base's last are added as pages of their own.
bool stamp(const QString& base, const QString& overlay, const QString& output);
// OUTPUT: the pages of INPUTS, one file after the other.
bool join(const QStringList& inputs, const QString& output);

}  // namespace tessaly::pdffiles
