// The constant filter texts of the views, compiled to SQL.
#include "core/store/DossierSchema.h"
#include "core/store/Filter.h"
#include "core/store/StoreError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const tessaly::Filter filter = tessaly::Filter::parse(text);
        QVariantList parameters;
        filter.toSql(tessaly::dossierTable(QStringLiteral("titular")), true, parameters);
    } catch (const tessaly::StoreError&) {
        // refused text or unknown field: the expected answer to bad input
    }
    return 0;
}
