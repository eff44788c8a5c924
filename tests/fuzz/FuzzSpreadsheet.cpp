// A spreadsheet of requests as the import reads and checks it (.csv: quoting, encodings, ragged lines).
#include "core/import/ImportCheck.h"
#include "core/import/SpreadsheetReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tessaly::TSheet sheet = tessaly::parseCsv(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    tessaly::TImportCheckContext context;
    context.countries = {QStringLiteral("es")};
    context.sheetFolder = QStringLiteral("/nonexistent");
    const tessaly::TImportCheck check = tessaly::checkSheet(sheet, context);
    // Every mark names a cell of the sheet as the check left it.
    for (const tessaly::TMarkedCell& cell : check.marks)
        if (cell.row < 0 || cell.row >= sheet.rows.size() || cell.column < 0 || cell.column >= 80) __builtin_trap();
    return 0;
}
