// The spreadsheet check on 1,000 lines, each with one small document: read from the .csv and checked as
// "Comprobar Excel" does (headers, every rule, the document's size and name).

#include "core/import/ImportCheck.h"
#include "core/import/ImportColumns.h"
#include "core/import/SpreadsheetReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace tessaly;

QByteArray sheetOf(int lines, const QString& document) {
    QStringList rows = {importcolumns::headers().join(QLatin1Char(';'))};
    for (int i = 0; i < lines; ++i) {
        QStringList cells(importcolumns::kColumnCount);
        cells[0] = importcolumns::kNaturalPerson;
        cells[1] = QStringLiteral("NIF");
        cells[2] = QStringLiteral("12345678Z");
        for (int column : {3, 4, 5, 7, 8, 9, 11, 12, 13, 14}) cells[column] = QStringLiteral("x%1").arg(i);
        cells[15] = QStringLiteral("es");
        cells[16] = QStringLiteral("persona%1@example.es").arg(i);
        cells[28] = importcolumns::kBilledByRa;
        cells[42] = QStringLiteral("ESP");
        cells[50] = document;
        rows.append(cells.join(QLatin1Char(';')));
    }
    return rows.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

void BM_ImportCheck1000Lines(benchmark::State& state) {
    QTemporaryDir dir;
    QFile document(dir.filePath(QStringLiteral("dni.jpg")));
    document.open(QIODevice::WriteOnly);
    document.write(QByteArray(20 * 1024, 'x'));
    document.close();
    const QByteArray csv = sheetOf(1000, QStringLiteral("dni.jpg"));
    TImportCheckContext context;
    context.countries = {QStringLiteral("es")};
    context.sheetFolder = dir.path();
    for (auto _ : state) {
        TSheet sheet = parseCsv(csv);
        const TImportCheck check = checkSheet(sheet, context);
        benchmark::DoNotOptimize(check.passed());
        if (!check.passed()) state.SkipWithError("the benchmark's sheet did not pass");
    }
}
BENCHMARK(BM_ImportCheck1000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
