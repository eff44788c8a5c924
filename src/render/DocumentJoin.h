#pragma once

#include <QString>
#include <QStringList>

namespace tessaly {

// Joins images (JPEG, PNG) and PDF files, in order, into the one PDF OUTPUT:
// each image on an A4 page of its own, fitted within the margins and turned
// to landscape when it is wider than tall; each PDF with all its pages. False,
// with nothing written, when a file cannot be read.
bool joinIntoPdf(const QStringList& files, const QString& output);

}  // namespace tessaly
