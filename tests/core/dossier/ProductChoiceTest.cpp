/*
 * Checks how the productchoice rules turn an operator's kinds, country and express setting into
 * the certificate types on offer, then a type into its modalities, SSL variants and key choices,
 * and a finished choice into the values of a new dossier. The first test runs the type rules on a
 * fixed table of codes and then on the type rows of a temporary store. The other two call the
 * rules directly, without a database. An index of -1 stands throughout for a choice not yet made.
 */
#include "core/dossier/ProductChoice.h"
#include "core/store/DossierWindowState.h"
#include "support/QtPrinters.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using namespace productchoice;

// Reduces the offered types to their codes, so that a mismatch prints as two short lists.
QStringList codes(const QList<TProductType>& types) {
    QStringList out;
    for (const TProductType& type : types) out.append(type.code);
    return out;
}

// Every code the rules name, in one order.
QList<QPair<QString, QString>> allRows() {
    // The expected lists below keep this order, because whole lists are compared: a code moved
    // here must move in them too.
    QList<QPair<QString, QString>> rows;
    for (const char* code : {"AA", "AB", "RD", "A1", "Ji", "PK", "F2", "J2", "Fi", "PF",
                             "RJ", "RE", "RA", "SK", "AP", "EP", "SL", "SD", "CO", "ES"})
        rows.append({QLatin1String(code), QStringLiteral("Certificado de persona jurídica")});
    return rows;
}

TEST(ProductChoice, TypesOfferedByOperatorKindAndCountry) {
    // The three flags of kinds are, in order, level 1 without RDE, RDE, and level 2, as the
    // reasons in the rows tell.
    const struct {
        TOperatorKinds kinds;
        const char* country;
        int express;
        QStringList offered;
        const char* why;
    } rows[] = {
        {{true, false, false},
         "es",
         0,
         {"AA", "F2", "J2", "Fi", "PF", "RJ", "RE", "RA", "SK", "AP", "EP", "SL", "SD"},
         "level 1 without RDE: never RD, A1, Ji or PK; AB never"},
        {{false, true, false},
         "ec",
         0,
         {"AA", "Ji", "PK", "F2", "J2", "Fi", "PF", "RJ", "RE", "RA", "SK", "AP", "EP", "SD"},
         "RDE in Ecuador: RD, A1 and SL are for Spain only"},
        {{false, false, true}, "mx", 0, {"SD"}, "level 2 outside Spain and Ecuador: the seat only"},
        {{false, false, false}, "es", 0, {}, "no operator kind, nothing"},
        {{true, true, true}, "es", 2, {"AA"}, "express kinds offer AA alone"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(codes(offeredTypes(allRows(), row.kinds, QLatin1String(row.country), row.express)), row.offered)
            << row.why;
    // The input row says "persona jurídica" in lower case, so the capitals show that the label is
    // reworked and not copied from the row.
    EXPECT_EQ(offeredTypes(allRows(), {true, false, false}, QStringLiteral("es"), 0).first().label,
              QStringLiteral("Certificado de Persona Jurídica"));

    test::TempStore store;
    const QList<QPair<QString, QString>> stored = typeRows(store.tdm->store().database());
    // Stops here on an empty type table, which would otherwise look like a rule that drops AA.
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(
        codes(offeredTypes(stored, {true, true, true}, QStringLiteral("es"), 0)).contains(QStringLiteral("AA")));
}

TEST(ProductChoice, ModalitiesKeysAndTheChecksBeforeAccepting) {
    // For AA the immediate mode depends on the country: the same call with "ec" leaves the
    // standard mode alone.
    EXPECT_EQ(modalities(QStringLiteral("AA"), QStringLiteral("es"), false),
              (QStringList{kStandardMode, kImmediateMode}));
    EXPECT_EQ(modalities(QStringLiteral("AA"), QStringLiteral("ec"), false), QStringList{kStandardMode});
    EXPECT_EQ(modalities(QStringLiteral("AB"), QStringLiteral("es"), true), (QStringList{kStandardMode, kLevel2Mode}));
    EXPECT_EQ(variants(QStringLiteral("SL")).size(), 3);
    // SL has three variants, and its keys depend on the one chosen; AA has no such step and gives
    // its key choice at -1.
    EXPECT_TRUE(keyChoices(QStringLiteral("SL"), -1).isEmpty()) << "no key before an SSL variant";
    EXPECT_EQ(keyChoices(QStringLiteral("SL"), 0), QStringList{kSha256Rsa2048});
    EXPECT_EQ(keyChoices(QStringLiteral("AA"), -1), QStringList{kSha256Rsa2048});

    using Kind = TAcceptStep::Kind;
    // The callers read the result with value(0), which gives a default step when the list is
    // empty, so a missing step fails the comparison instead of reading past the end.
    const auto steps = [](const char* type, int variant, int key) {
        return acceptSteps(QLatin1String(type), variant, key);
    };
    // Variant and key are both missing here; the variant is asked for first, since the keys of SL
    // follow from it.
    EXPECT_EQ(steps("SL", -1, -1).value(0).message, QStringLiteral("Seleccione el tipo de certificado SSL."));
    EXPECT_EQ(steps("SD", -1, -1).value(0).message, QStringLiteral("Seleccione el tipo de certificado Sede."));
    EXPECT_EQ(steps("EE", -1, 0).value(0).message,
              QStringLiteral("Seleccione el tipo de certificado de empleado público."));
    // AA with a key chosen needs nothing more, so an empty list of steps means the choice can be
    // accepted at once.
    EXPECT_TRUE(steps("AA", -1, 0).isEmpty());
    EXPECT_EQ(steps("AA", -1, -1).value(0).message, QStringLiteral("Seleccione el algoritmo y la longitud de llave."));
    // RA asks for a confirmation, while RJ and RE below give a notice. The checks on the start and
    // end of the text pin its spacing and its CRLF line breaks.
    const QList<TAcceptStep> ra = steps("RA", -1, 0);
    ASSERT_EQ(ra.size(), 1);
    EXPECT_EQ(ra[0].kind, Kind::Confirm);
    EXPECT_TRUE(ra[0].message.startsWith(QStringLiteral("      \"AVISO  IMPORTANTE\"\r\n=")));
    EXPECT_TRUE(ra[0].message.endsWith(QStringLiteral("¿Continuar con la solicitud?")));
    EXPECT_EQ(steps("RJ", -1, 0).value(0).kind, Kind::Notice);
    EXPECT_EQ(steps("RE", -1, 0).value(0).kind, Kind::Notice);
}

TEST(ProductChoice, TheSelectionBecomesTheNewDossiersValues) {
    TDossierWindowState state;
    // The last value picks algorithm and length: 3 gives SHA-256 with 2048 bits, and 1 below gives
    // SHA-1 with 1024. It is no position in the list from keyChoices, which holds a single entry
    // for AA.
    applySelection({QStringLiteral("AA"), -1, kImmediateMode, 3}, QStringLiteral("es"), state);
    ASSERT_TRUE(state.Perfil.has_value());
    EXPECT_EQ(*state.Perfil, (QList<QPair<QString, QString>>{{QStringLiteral("CERTINMEDIATO"), QStringLiteral("1")}}));
    EXPECT_EQ(state.keyLength, QStringLiteral("2048"));
    EXPECT_EQ(state.algorithm, QStringLiteral("SHA256WithRSAEncryption"));

    // The same state is used again on purpose: the standard mode must clear the CERTINMEDIATO
    // entry left by the first call, leaving Perfil set but empty.
    applySelection({QStringLiteral("SL"), 2, kStandardMode, 1}, QStringLiteral("es"), state);
    EXPECT_TRUE(state.Perfil->isEmpty());
    EXPECT_EQ(state.serverCertificateKind, 2);
    EXPECT_EQ(state.keyLength, QStringLiteral("1024"));
    EXPECT_EQ(state.algorithm, QStringLiteral("SHA1WithRSAEncryption"));
}

}  // namespace
}  // namespace tessaly
