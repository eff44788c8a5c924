/*
 * Field names are plain text in the page definitions and in the validation rules, so a misspelt
 * one would still compile. The test gathers these names and looks each up in the store's schema.
 * Unknown names are collected and compared once at the end, so one run shows them all with the
 * role in which they were used.
 */
#include "core/dossier/DossierValidation.h"
#include "core/dossier/PageFields.h"
#include "core/store/CertificateTypes.h"
#include "core/store/DossierSchema.h"
#include "core/store/StoreError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// A name of a field the program reads, known to the store's layout or not.
bool inSchema(const QString& table, const QString& field) {
    // An unknown table makes dossierTable throw. Turning that into false reports a wrong table
    // like a wrong field instead of ending the test.
    try {
        return dossierTable(table).hasField(field);
    } catch (const StoreError&) {
        return false;  // no such table
    }
}

TEST(FieldNames, EveryFieldThePagesAndTheChecksNameIsAFieldOfTheStore) {
    QStringList unknown;
    const auto check = [&unknown](const QString& table, const QString& field, const char* role) {
        if (!inSchema(table, field))
            unknown.append(QStringLiteral("%1.%2 (%3)").arg(table, field, QLatin1String(role)));
    };
    for (int page = 0; page < kDossierPageCount; ++page)
        for (const TPageField& field : pageFields(TDossierPage(page))) {
            // An empty name means that the page field has no such link, so it is skipped and not
            // reported as unknown.
            if (!field.table.isEmpty()) check(field.table, field.field, "page field");
            if (!field.includeFlag.isEmpty()) check(field.includeTable, field.includeFlag, "include flag");
            if (!field.enabledByTable.isEmpty()) check(field.enabledByTable, field.enabledBy, "enabling field");
            // A copy has no table of its own: the target is looked up in the table of the field
            // itself.
            if (!field.copiedInto.isEmpty()) check(field.table, field.copiedInto, "copy");
        }
    // The values each type requires, in both countries' rules.
    for (const TCertificateType& type : certificateTypes())
        for (const char* country : {"es", "ec"}) {
            TDossierRecord record;
            record.set(QStringLiteral("titular"), QStringLiteral("TipoCert"), type.code);
            record.set(QStringLiteral("titular"), QStringLiteral("iso"), QLatin1String(country));
            const TDossierValidation review(record, TWindowChoices{});
            // Required names come as "table.field" and are split at the first dot: "titular.CP"
            // gives "titular" and "CP".
            for (const QString& required : review.requiredFields())
                check(required.section(QLatin1Char('.'), 0, 0), required.section(QLatin1Char('.'), 1), "required");
        }
    // Many types require the same fields, so one wrong name would otherwise be listed many times.
    unknown.removeDuplicates();
    EXPECT_EQ(unknown, QStringList());
    EXPECT_FALSE(inSchema(QStringLiteral("titular"), QStringLiteral("NIFtitularPJ"))) << "the check itself finds one";
}

}  // namespace
}  // namespace tessaly
