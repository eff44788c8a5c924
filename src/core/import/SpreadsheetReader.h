#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

// A sheet as text cells, row by row (row 0 the headers).
struct TSheet {
    QList<QStringList> rows;
    int columnCount() const;
};

// Reads the first sheet of an .xls workbook (freexl) or a .csv file (values
// separated by ";", RFC 4180 quoting; UTF-8 when the file has a BOM or is valid
// UTF-8, else Windows-1252). Whole numbers read without ".0". None, with the
// operator's message in ERROR, for another kind of file or one that cannot be read.
std::optional<TSheet> readSpreadsheet(const QString& path, QString* error);
// The same for the bytes of a .csv file.
TSheet parseCsv(const QByteArray& bytes);

}  // namespace tessaly
