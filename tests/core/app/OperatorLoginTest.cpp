/*
 * Runs the operator's login against real test tokens, with callbacks standing in for the
 * certificate and PIN dialogs. OperatorLogin::run asks for a certificate, then for its PIN, and
 * answers an empty text on success or the message that ends the start. The callbacks count their
 * calls, so the tests can also tell how often the operator was asked.
 */
#include "core/app/OperatorLogin.h"
#include "support/QtPrinters.h"
#include "support/TestTokens.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Registered while globals are initialised, so the tokens are set up before the first test runs.
// GoogleTest owns the object and deletes it; the variable exists just to make the call happen.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new test::TestTokens);

TokenBridgeSettings softhsm() {
    TokenBridgeSettings settings;
    settings.module = test::TestTokens::kModule;
    return settings;
}

// Picks the certificate whose entry names TOKEN; counts the questions.
struct Answers {
    // The defaults describe a login that succeeds, and a test changes what it wants refused. An
    // empty optional as the PIN means the entry was cancelled.
    QString token = QStringLiteral("RA Operador");
    std::optional<QString> pin = test::TestTokens::kPin;
    int choices = 0, pins = 0;
    QStringList offered;

    // Both callbacks capture this object, so it must outlive the run that uses them.
    OperatorLogin::CertificateChoice choose() {
        return [this](const QStringList& entries) -> std::optional<int> {
            ++choices;
            offered = entries;
            // The first matching entry wins; without a match the empty answer below stands for a
            // cancelled choice.
            for (int i = 0; i < entries.size(); ++i)
                if (entries[i].contains(token)) return i;
            return std::nullopt;
        };
    }
    OperatorLogin::PinEntry enter() {
        return [this] {
            ++pins;
            return pin;
        };
    }
};

TEST(OperatorLogin, ChoosesTheCertificateAndKeepsTheSessionOpen) {
    OperatorLogin login(softhsm());
    Answers answers;
    ASSERT_EQ(login.run(answers.choose(), answers.enter(), QString()), QString());
    EXPECT_EQ(answers.choices, 1) << "two RA certificates on the tokens: the operator chooses";
    EXPECT_EQ(answers.offered.size(), 2) << "the subscriber token holds no RA certificate";
    EXPECT_EQ(login.certificate().getCertificateName(), QStringLiteral("MARIA NUÑEZ IBAÑEZ - 12345678Z"));
    QString error;
    const auto signature =
        login.bridge().signInSession(login.chosen()->tokenSerial(), login.chosen()->alias(), "documento", &error);
    EXPECT_TRUE(signature.has_value()) << "signatures need no PIN while the program runs: " << error.toStdString();
}

TEST(OperatorLogin, EveryRefusalEndsTheStartWithItsMessage) {
    const QString notConfirmed = QStringLiteral("Clave no confirmada. La aplicación se cerrará.");
    // A wrong PIN and a cancelled PIN entry share this message, while a cancelled choice has its
    // own.
    const struct {
        QString token;
        std::optional<QString> pin;
        QString message;
        const char* why;
    } rows[] = {
        {QStringLiteral("nadie"), QStringLiteral("1234"),
         QStringLiteral("Certificado de AR no seleccionado. La aplicación se cerrará."), "choice cancelled"},
        {QStringLiteral("RA Operador"), QStringLiteral("0000"), notConfirmed, "wrong PIN"},
        {QStringLiteral("RA Operador"), std::nullopt, notConfirmed, "PIN entry cancelled"},
    };
    for (const auto& row : rows) {
        // A new login for each row keeps one refusal from affecting the next.
        OperatorLogin login(softhsm());
        Answers answers;
        answers.token = row.token;
        answers.pin = row.pin;
        EXPECT_EQ(login.run(answers.choose(), answers.enter(), QString()), row.message) << row.why;
        // At most one, not exactly one, because a cancelled choice need not reach the PIN.
        EXPECT_LE(answers.pins, 1) << "a refused PIN is never asked again by itself: " << row.why;
    }

    TokenBridgeSettings missing;
    // A module that cannot be loaded is reported to the operator as no token being connected.
    missing.module = QStringLiteral("/nonexistent/pkcs11.so");
    OperatorLogin none(missing);
    Answers answers;
    EXPECT_EQ(none.run(answers.choose(), answers.enter(), QString()),
              QStringLiteral("No se ha detectado Token conectado. Se cerrará la aplicación."));

    OperatorLogin retired(softhsm());
    Answers operatorAnswers;
    // The test certificates are issued by the test CA: naming its key as retired refuses them.
    OperatorLogin probe(softhsm());
    Answers probeAnswers;
    // This login names no retired key and succeeds, which gives access to the issuer's identifier.
    ASSERT_EQ(probe.run(probeAnswers.choose(), probeAnswers.enter(), QString()), QString());
    const QString issuerKey = probe.certificate().issuerKeyIdentifier();
    // Without an identifier the last run would name no retired key and prove nothing.
    ASSERT_FALSE(issuerKey.isEmpty());
    // Certificate and PIN are the same as in the probe, so the retired key is the one difference
    // that can cause the refusal.
    EXPECT_EQ(retired.run(operatorAnswers.choose(), operatorAnswers.enter(), issuerKey),
              TCertificateAR::retiredIntermediateMessage());
}

}  // namespace
}  // namespace tessaly
