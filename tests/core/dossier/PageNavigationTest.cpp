/*
 * Drives TPageNavigator through the dossier pages as the operator's buttons would, and checks the
 * pages shown, the captions and the points where a gate stops the way. A navigator needs its
 * layout before it can name the first subscriber page, because that page depends on the type. The
 * callbacks of a gate answer whether a move is allowed and receive its side effects; an empty gate
 * lets every walk here run to its end. The last test covers the hint about documents to attach.
 */
#include "core/dossier/PageNavigation.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TPageNavigator navigatorFor(const QString& type, int collectionMode, TLayoutOptions options = {}) {
    TPageNavigator navigator;
    // The collection mode decides about the Cobros page: for AA, mode 0 skips it and mode 1 shows
    // it.
    navigator.setLayout(enabledPages(type, options), type, collectionMode);
    navigator.show(navigator.firstSubscriberPage());
    return navigator;
}

// The pages "Siguiente >>" shows, pressed up to 30 times while it moves.
QList<int> walkForward(TPageNavigator& navigator, const TNavigationGate& gate = {}) {
    QList<int> pages = {navigator.current()};
    // The limit ends the loop even if the navigator went round in circles, so such a fault shows
    // as a wrong list and not as a hang.
    for (int press = 0; press < 30 && navigator.nextEnabled() && navigator.next(gate); ++press)
        pages.append(navigator.current());
    return pages;
}

TEST(PageNavigation, EachTypeWalksItsPagesWithTheSkips) {
    const struct {
        const char* type;
        int mode;
        QList<int> pages;
        const char* why;
    } rows[] = {
        {"AA",
         0,
         {tbsTitularFisica, tbsExtensiones, TSDocumentos, tbsOtros, TabSheet2, tbsActa},
         "natural person billing itself: representative and Cobros skipped"},
        {"AA",
         1,
         {tbsTitularFisica, tbsExtensiones, TSDocumentos, tbsOtros, TabSheet2, tbsFacturacion, tbsActa},
         "Cobros shown when the authority does not bill the certificate itself"},
        {"RD",
         1,
         {tbsTitularFisica, tbsRDE, TSDocumentos, tbsOtros, TabSheet2, tbsFacturacion, tbsActa},
         "RD has no representative page: the subscriber page leads to RDE"},
        {"SK",
         0,
         {tbsTitularJuridica, tbsRepresentante, tbsResponsable, tbsExtensiones, TSDocumentos, tbsOtros, TabSheet2,
          tbsActa},
         "SK: responsible and extensions"},
        {"AD",
         0,
         {tbsTitularJuridica, tbsRepresentante, tbsResponsable, TSDocumentos, tbsOtros, TabSheet2, tbsActa},
         "AD: responsible only"},
    };
    for (const auto& row : rows) {
        TPageNavigator navigator = navigatorFor(QLatin1String(row.type), row.mode);
        EXPECT_EQ(walkForward(navigator), row.pages) << row.why;
        EXPECT_FALSE(navigator.nextEnabled()) << row.why;
        // Starts from the last page, where walkForward left this same navigator. The way back is
        // collected in reverse and turned round before it is compared with the same row.
        QList<int> backwards = {navigator.current()};
        while (navigator.backEnabled() && navigator.back({})) backwards.append(navigator.current());
        std::reverse(backwards.begin(), backwards.end());
        EXPECT_EQ(backwards, row.pages) << "going back skips the same pages: " << row.why;
    }
}

TEST(PageNavigation, CaptionsCountTheEnabledPages) {
    TPageNavigator navigator = navigatorFor(QStringLiteral("RD"), 1);
    // The total of 7 matches the seven pages listed for RD with mode 1 in the walk above.
    EXPECT_EQ(navigator.caption(), QStringLiteral("Detalle Expediente.Suscriptor. Paso 1 de 7"));
    EXPECT_FALSE(navigator.backEnabled()) << "no going back from a subscriber page";
    navigator.next({});
    EXPECT_EQ(navigator.caption(), QStringLiteral("Detalle Expediente.RDE. Paso 2 de 7"));
    EXPECT_TRUE(navigator.backEnabled());
    // The history page lies outside the sequence: its caption has no step, and neither button
    // works from it.
    navigator.show(TSHistorico);
    EXPECT_EQ(navigator.caption(), QStringLiteral("Histórico de movimientos."));
    EXPECT_FALSE(navigator.nextEnabled() || navigator.backEnabled());

    TLayoutOptions test;
    test.testCertificates = true;
    EXPECT_EQ(navigatorFor(QStringLiteral("RD"), 1, test).pageCount(), 8) << "Opciones Avanzadas counts when enabled";
}

TEST(PageNavigation, GatesStopTheWay) {
    // The callbacks count into these by reference. One gate serves the whole test and gains
    // callbacks on the way, so each stage also runs with those set before it.
    int errorsShown = 0, copies = 0;
    TNavigationGate gate;
    gate.showErrors = [&errorsShown] { ++errorsShown; };
    gate.copySubscriberToRepresentative = [&copies] { ++copies; };

    TPageNavigator navigator = navigatorFor(QStringLiteral("AA"), 0);
    // From the subscriber page AA passes over the representative page, and the copy happens in
    // that passing.
    navigator.next(gate);
    EXPECT_EQ(copies, 1) << "the skipped representative page takes the subscriber's data";

    // Refuses entry to the request page. The loop still reaches TabSheet2, so this callback does
    // not hold back the earlier pages.
    gate.requestPageEntry = [] { return TNavigationGate::RequestEntry::Errors; };
    while (navigator.current() != TabSheet2) navigator.next(gate);
    // The step crosses the skipped Cobros page, is refused at the request page and must not end on
    // the skipped one. The errors are shown once.
    navigator.next(gate);
    EXPECT_EQ(navigator.current(), TabSheet2)
        << "refused at the request page: back from the skipped Cobros page to Micropagos";
    EXPECT_EQ(errorsShown, 1);

    TPageNavigator billing = navigatorFor(QStringLiteral("AA"), 1);
    // A refusal by the operator, not by errors. With mode 1 Cobros is a visible page, yet the
    // navigator ends one page before it.
    gate.requestPageEntry = [] { return TNavigationGate::RequestEntry::Declined; };
    while (billing.current() != tbsFacturacion) billing.next(gate);
    billing.next(gate);
    EXPECT_EQ(billing.current(), TabSheet2) << "\"No\" to the warnings on leaving Cobros shows Micropagos";

    TPageNavigator blocked = navigatorFor(QStringLiteral("AB"), 0);
    // Two steps without a gate lead from the legal subscriber page past the representative to the
    // extensions. The checks below depend on starting there, hence the ASSERT.
    blocked.next({});
    blocked.next({});
    ASSERT_EQ(blocked.current(), tbsExtensiones);
    int pageErrorsShown = 0;
    gate.pageMayBeLeft = [] { return false; };
    gate.showPageErrors = [&pageErrorsShown] { ++pageErrorsShown; };
    gate.canWork = [] { return false; };
    // The position is kept apart from the current page, and a refused move must leave both
    // unchanged.
    const int position = blocked.position();
    blocked.next(gate);
    EXPECT_EQ(pageErrorsShown, 1);
    EXPECT_EQ(blocked.current(), tbsExtensiones) << "a page that may not be left keeps the operator on it";
    EXPECT_EQ(blocked.position(), position);

    // canWork now agrees, but pageMayBeLeft still refuses, and that alone keeps RD on its page.
    // The counter of shown errors goes from 1 to 2.
    gate.canWork = [] { return true; };
    TPageNavigator rde = navigatorFor(QStringLiteral("RD"), 1);
    rde.next({});
    const int rdePage = rde.current();
    rde.next(gate);
    EXPECT_EQ(rde.current(), rdePage);
    EXPECT_EQ(pageErrorsShown, 2);
    // Going back is tried with canWork true and then false, while pageMayBeLeft refuses all along.
    // The step between uses an empty gate, since this one would block it. Both ways back must
    // reach the subscriber page for the final check to hold.
    rde.back(gate);
    gate.canWork = [] { return false; };
    rde.next({});
    rde.back(gate);
    EXPECT_EQ(rde.current(), tbsTitularFisica) << "RD goes back to its own subscriber page, never the disabled one";
    EXPECT_EQ(rde.position(), 0);
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

TEST(PageLayout, TheDocumentsHintFollowsTypeAndCountry) {
    // The country changes DNI to CI, and for AB in "pe" it also drops the CIF card. EP in "ec"
    // keeps that card, so the list of papers depends on type and country together.
    const struct {
        const char* type;
        const char* country;
        const char* hint;
    } rows[] = {
        {"AA", "es",
         "En las solicitudes de certificados de Persona Física, como mínimo se deberá adjuntar el DNI del titular."},
        {"AA", "ec",
         "En las solicitudes de certificados de Persona Física, como mínimo se deberá adjuntar el CI del titular."},
        {"SD", "es",
         "En las solicitudes de certificados de SSL, como mínimo se deberá adjuntar el DNI del representante, la "
         "tarjeta CIF y las escrituras de la entidad."},
        {"AB", "es",
         "En las solicitudes de certificados de Persona Jurídica, como mínimo se deberá adjuntar el DNI del "
         "representante, la tarjeta CIF y las escrituras de la entidad."},
        {"AB", "pe",
         "En las solicitudes de certificados de Persona Jurídica, como mínimo se deberá adjuntar el CI del "
         "representante y las escrituras de la entidad."},
        {"EP", "ec",
         "En las solicitudes de Empleado público, como mínimo se deberá adjuntar el CI del representante, la tarjeta "
         "CIF y las escrituras de la entidad."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(documentsHint(QLatin1String(row.type), QLatin1String(row.country)), QString::fromUtf8(row.hint))
            << row.type << " " << row.country;
}

}  // namespace
}  // namespace tessaly
