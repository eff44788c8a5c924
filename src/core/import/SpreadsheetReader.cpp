#include "core/import/SpreadsheetReader.h"

#include "core/shared/Cp1252.h"
#include "core/shared/Trace.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <freexl.h>

namespace tessaly {
namespace {

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

QString decodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? cp1252::toUnicode(bytes) : text;
}

QString numberText(double value) {
    // A code with leading zeros must be typed as text: a number cell has lost them already.
    return QString::number(value, 'g', 15);
}

std::optional<TSheet> readXls(const QString& path, QString* error) {
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    const auto close = qScopeGuard([&handle] {
        if (handle) freexl_close(handle);
    });
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (opened != FREEXL_OK || freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        trace(QStringLiteral("import: %1 is not a readable workbook (%2)").arg(path).arg(opened));
        *error = QStringLiteral("Error al abrir el fichero ") + path;
        return std::nullopt;
    }
    TSheet sheet;
    for (unsigned int row = 0; row < rows; ++row) {
        QStringList cells;
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell{};
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK) {
                cells.append(QString());
                continue;
            }
            switch (cell.type) {
                case FREEXL_CELL_INT:
                    cells.append(QString::number(cell.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    cells.append(numberText(cell.value.double_value));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cells.append(QString::fromUtf8(cell.value.text_value));
                    break;
                default:
                    cells.append(QString());
                    break;
            }
        }
        sheet.rows.append(cells);
    }
    return sheet;
}

}  // namespace

int TSheet::columnCount() const {
    return rows.isEmpty() ? 0 : int(rows.first().size());
}

TSheet parseCsv(const QByteArray& bytes) {
    const QString text = decodeText(bytes);
    TSheet sheet;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool rowStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell.append(ch);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell.append(ch);
            }
            continue;
        }
        if (ch == QLatin1Char('"') && cell.isEmpty()) {
            quoted = true;
            rowStarted = true;
        } else if (ch == QLatin1Char(';')) {
            row.append(cell);
            cell.clear();
            rowStarted = true;
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            if (rowStarted || !cell.isEmpty()) {
                row.append(cell);
                sheet.rows.append(row);
            }
            row.clear();
            cell.clear();
            rowStarted = false;
        } else {
            cell.append(ch);
            rowStarted = true;
        }
    }
    if (rowStarted || !cell.isEmpty()) {
        row.append(cell);
        sheet.rows.append(row);
    }
    return sheet;
}

std::optional<TSheet> readSpreadsheet(const QString& path, QString* error) {
    const QString suffix = QFileInfo(path).suffix().toUpper();
    if (suffix != QLatin1String("XLS") && suffix != QLatin1String("CSV")) {
        *error = QStringLiteral("Formato de fichero no soportado. Conviértalo a CSV o XLS");
        return std::nullopt;
    }
    if (suffix == QLatin1String("XLS")) return readXls(path, error);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        *error = QStringLiteral("Error al abrir el fichero ") + path;
        return std::nullopt;
    }
    return parseCsv(file.readAll());
}

}  // namespace tessaly
