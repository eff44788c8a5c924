/*
 * Checks the verdicts, messages and page names that TDossierValidation gives for records built in
 * memory. The two builders return records that pass, so an error in a test comes from the few
 * fields the test changes. The lists of errors and warnings are results of a check: the tests run
 * canGenerateID or Warnings first and read errors, warnings or a report afterwards. Expected lists
 * are compared whole where possible, which fixes the order and the repeats as well as the wording.
 */
#include "core/dossier/DossierValidation.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// A natural-person dossier in Spain with everything a Generate ID needs.
TDossierRecord completeNaturalDossier(const QString& type = QStringLiteral("A1")) {
    TDossierRecord r;
    r.countries = {{QStringLiteral("es"), QStringLiteral("España")}, {QStringLiteral("ec"), QStringLiteral("Ecuador")}};
    const QList<QPair<QString, QString>> titular = {
        {"TipoCert", type},       {"NIFTitular", "12345678Z"}, {"Nombre", "ANA"},      {"Apellido1", "RUIZ"},
        {"Apellido2", "GIL"},     {"email", "ana@ejemplo.es"}, {"CP", "28001"},        {"Poblacion", "MADRID"},
        {"DirFiscal", "CALLE 1"}, {"Provincia", "MADRID"},     {"Movil", "600000000"}, {"iso", "es"}};
    for (const auto& [field, value] : titular) r.set(QStringLiteral("titular"), field, value);
    // The representative is filled in for natural persons too: without EmailRepresentante even an
    // A1 dossier is refused, as the test of the missing mail shows.
    const QList<QPair<QString, QString>> representative = {{"NombreRepresentante", "LUIS"},
                                                           {"Apellido1Representante", "GIL"},
                                                           {"DireccionRepresentante", "CALLE 2"},
                                                           {"PoblacionRepresentante", "MADRID"},
                                                           {"CodPostalRepresentante", "28002"},
                                                           {"ProvinciaRepresentante", "MADRID"},
                                                           {"PaisRepresentante", "es"},
                                                           {"TelefonoMovilRepresentante", "600000001"},
                                                           {"EmailRepresentante", "luis@ejemplo.es"},
                                                           {"LugarNacimientoRepresentante", "es"}};
    for (const auto& [field, value] : representative) r.set(QStringLiteral("extratitular"), field, value);
    // One DNI is enough for the natural-person types tested here, but not for AB, for which
    // completeLegalDossier lists three documents.
    r.documentTypes = {QStringLiteral("DNI")};
    return r;
}

// The same for a legal person.
TDossierRecord completeLegalDossier(const QString& type = QStringLiteral("AB")) {
    // Starts from the natural person's values and overwrites the NIF. Nombre, Apellido1 and the
    // rest stay filled, so a legal record also carries a person's name.
    TDossierRecord r = completeNaturalDossier(type);
    r.set(QStringLiteral("titular"), QStringLiteral("NIFTitular"), QStringLiteral("B12345678"));
    r.set(QStringLiteral("titular"), QStringLiteral("CommonName"), QStringLiteral("ACME SL"));
    r.set(QStringLiteral("titular"), QStringLiteral("Denominacion"), QStringLiteral("ACME"));
    r.set(QStringLiteral("titular"), QStringLiteral("FormaJuridica"), QStringLiteral("SL"));
    // The content of these four does not matter for generating an ID, only that they are not
    // empty: "X" passes in the test of complete dossiers.
    for (const char* field : {"DocumentoRepresentante", "CargoRepresentante", "NotarioPoderes", "NumeroProtocolo"})
        r.set(QStringLiteral("extratitular"), QString::fromLatin1(field), QStringLiteral("X"));
    r.set(QStringLiteral("extensiontitular"), QStringLiteral("RegPublicoConstaInscritoPJ"), QStringLiteral("MADRID"));
    r.set(QStringLiteral("extensiontitular"), QStringLiteral("DatosInscripcionPJ"), QStringLiteral("T1 F2"));
    r.documentTypes = {QStringLiteral("DNI"), QStringLiteral("Poder"), QStringLiteral("Constitución")};
    return r;
}

QStringList messages(const QList<TReviewEntry>& entries) {
    // Drops the page of each entry, so comparisons cover text and order only. Tests that care
    // about the page read it from errors() or from a report.
    QStringList out;
    for (const TReviewEntry& e : entries) out.append(e.message);
    return out;
}

// The summary line. Where the lists below expect it, it comes last, after the specific messages.
// It does not follow every error: the server certificate and document tests expect lists without
// it.
const QString kGeneric = QStringLiteral("Debe introducir los valores obligatorios (marcados en rojo)");

TEST(DossierValidation, CompleteDossiersMayGenerateAnID) {
    for (const TDossierRecord& record :
         {completeNaturalDossier(QStringLiteral("A1")), completeNaturalDossier(QStringLiteral("AA")),
          completeLegalDossier(QStringLiteral("AB")), completeLegalDossier(QStringLiteral("RJ"))}) {
        // An empty second argument means default window choices, with no box ticked. On failure
        // the error texts are joined with "|", so the output names the field that a new rule has
        // started to ask for.
        TDossierValidation validation(record, {});
        EXPECT_TRUE(validation.canGenerateID()) << messages(validation.errors()).join(QLatin1Char('|')).toStdString();
        // The link is read after a successful canGenerateID, and then it must be hidden.
        EXPECT_FALSE(validation.generateIdLinkShown());
        EXPECT_TRUE(validation.canWork());
    }
}

// Fixes the whole report, line ends included: a heading, a blank line, one entry with its page
// caption and step in brackets, then a blank line and the closing advice. The summary line about
// required values must not appear here.
TEST(DossierValidation, MissingRepresentativeMailGivesExactlyOneLine) {
    TDossierRecord record = completeNaturalDossier();
    record.set(QStringLiteral("extratitular"), QStringLiteral("EmailRepresentante"), QString());
    TDossierValidation validation(record, {});
    EXPECT_FALSE(validation.canGenerateID());
    EXPECT_EQ(validation.errorReport(TDossierValidation::kBaseGenerateID),
              QStringLiteral("Antes de Generar ID debe corregir los siguientes apartados:\r\n\r\n"
                             " - Debe introducir el valor en email del representante [Representante.Paso 2]\r\n"
                             "\r\nUna vez introducidos los cambios, pulse el botón Guardar"));
}

// One empty field gives three entries. The postal code message comes twice, because repeated
// messages are not merged, and the summary line follows.
TEST(DossierValidation, LegalPersonWithoutPostalCodeIsToldTwice) {
    TDossierRecord record = completeLegalDossier();
    record.set(QStringLiteral("titular"), QStringLiteral("CP"), QString());
    TDossierValidation validation(record, {});
    EXPECT_FALSE(validation.canGenerateID());
    EXPECT_EQ(messages(validation.errors()),
              (QStringList{QStringLiteral("Debe introducir el valor en Código Postal"),
                           QStringLiteral("Debe introducir el valor en Código Postal"), kGeneric}));
    // The pages are checked by index, so this relies on the order compared just above. Entry 0
    // points to the legal subscriber page; entry 2, the summary, belongs to no page.
    EXPECT_EQ(validation.errors()[0].page, QStringLiteral("tbsTitularJuridica"));
    EXPECT_EQ(validation.errors()[2].page, QString());
}

// Two fields are emptied but only one is reported. For type ES a blank CommonName passes, while a
// blank Poblacion is refused and named "Ciudad" in the message.
TEST(DossierValidation, TypesWithoutAnEnforcedList) {
    TDossierRecord record = completeLegalDossier(QStringLiteral("ES"));
    record.set(QStringLiteral("titular"), QStringLiteral("CommonName"), QString());
    record.set(QStringLiteral("titular"), QStringLiteral("Poblacion"), QString());
    TDossierValidation validation(record, {});
    EXPECT_FALSE(validation.canGenerateID());
    EXPECT_EQ(messages(validation.errors()),
              (QStringList{QStringLiteral("Debe introducir el valor en Ciudad"), kGeneric}));
}

TEST(DossierValidation, ServerCertificatesNeedKindKeyAndDomain) {
    TDossierRecord record = completeNaturalDossier(QStringLiteral("SL"));
    // A key length alone does not satisfy the key check, which also wants the algorithm, so its
    // message is still expected.
    record.set(QStringLiteral("extensiontitular"), QStringLiteral("KEY_KeyLength"), QStringLiteral("2048"));
    // "-1" is a filled field, yet it counts as no kind selected. A test for an empty string would
    // let it through.
    record.set(QStringLiteral("extensiontitular"), QStringLiteral("SSL_TipoSSL"), QStringLiteral("-1"));
    TDossierValidation validation(record, {});
    EXPECT_FALSE(validation.canGenerateID());
    // Exactly three lines: the record has only a DNI attached, but no complaint about documents is
    // expected beside them.
    EXPECT_EQ(messages(validation.errors()),
              (QStringList{QStringLiteral("Seleccione un tipo de certificado SSL"),
                           QStringLiteral("Seleccione el algoritmo y la longitud."),
                           QStringLiteral("Seleccione al menos un dominio para el certificado.")}));
}

TEST(DossierValidation, DocumentsByTypeAndCountry) {
    // Type RD passes with the single DNI from the natural builder.
    TDossierRecord rd = completeNaturalDossier(QStringLiteral("RD"));
    TDossierValidation rdValidation(rd, {});
    EXPECT_TRUE(rdValidation.canGenerateID());

    TDossierRecord ab = completeLegalDossier();
    // Replaces the whole list, leaving a legal person with what would satisfy a natural one. The
    // answer is one line about insufficient documents.
    ab.documentTypes = {QStringLiteral("DNI")};
    TDossierValidation abValidation(ab, {});
    EXPECT_FALSE(abValidation.canGenerateID());
    EXPECT_EQ(messages(abValidation.errors()),
              QStringList{QStringLiteral(
                  "Los documentos asociados al expediente son insuficientes\r\npara una solicitud de certificado")});

    TDossierRecord none = completeNaturalDossier();
    // With nothing attached two checks speak, first the one for the DNI and then the one for an
    // empty list. The "insufficient" text used for AB does not appear.
    none.documentTypes.clear();
    TDossierValidation noneValidation(none, {});
    // Called only to fill the error list; the verdict itself is not checked here.
    noneValidation.canGenerateID();
    EXPECT_EQ(
        messages(noneValidation.errors()),
        (QStringList{
            QStringLiteral("No ha sido anexado el documento con información del DNI en la solicitud de certificado "),
            QStringLiteral("No se han asociado documentos al expediente")}));
}

TEST(DossierValidation, AttorneyBlock) {
    struct Case {
        bool nif, name, surname, notarial, valid;
    };
    // The attorney is all or nothing. An empty block is valid, and so are the three values
    // together, with or without the notarial tick. A NIF alone or a tick alone is an unfinished
    // block and fails.
    const Case cases[] = {{true, false, false, false, false},
                          {false, false, false, true, false},
                          {false, false, false, false, true},
                          {true, true, true, true, true},
                          {true, true, true, false, true}};
    for (const Case& c : cases) {
        // A fresh record for each row, so that values set for one case cannot carry over into the
        // next. The lambda below refers to this record and must not outlive it.
        TDossierRecord record = completeNaturalDossier();
        const auto set = [&record](const char* field, bool filled) {
            record.set(QStringLiteral("extratitular"), QString::fromLatin1(field),
                       filled ? QStringLiteral("X") : QString());
        };
        set("NIFMandatario", c.nif);
        set("NombreMandatario", c.name);
        set("Ap1Mandatario", c.surname);
        // The tick is stored as the text "1" or "0", unlike the three values above, which are
        // either filled or empty.
        record.set(QStringLiteral("extratitular"), QStringLiteral("chkNotMandatario"),
                   c.notarial ? QStringLiteral("1") : QStringLiteral("0"));
        TDossierValidation validation(record, {});
        EXPECT_EQ(validation.introOKMandatario(), c.valid) << c.nif << c.name << c.surname << c.notarial;
    }
}

TEST(DossierValidation, BadMailSuppressesTheLaterChecks) {
    TDossierRecord record = completeNaturalDossier();
    // The domain has no dot, which is enough to make the address incorrect.
    record.set(QStringLiteral("titular"), QStringLiteral("email"), QStringLiteral("ana@ejemplo"));
    // An attorney with a NIF and no name is invalid, as the attorney test shows. It is planted
    // here to prove that no line about it appears once the mail has failed.
    record.set(QStringLiteral("extratitular"), QStringLiteral("NIFMandatario"), QStringLiteral("12345678Z"));
    TDossierValidation validation(record, {});
    EXPECT_FALSE(validation.canGenerateID());
    EXPECT_EQ(messages(validation.errors()),
              (QStringList{QStringLiteral("El correo electrónico introducido es incorrecto."), kGeneric}));

    TDossierRecord same = completeNaturalDossier();
    same.operatorEmail = QStringLiteral("ANA@Ejemplo.es");
    TDossierValidation sameValidation(same, {});
    EXPECT_FALSE(sameValidation.canGenerateID());
    // Only the first entry is fixed; whatever follows it is left open. The check has to run before
    // this, since first() needs a list that is not empty.
    EXPECT_EQ(messages(sameValidation.errors()).first(),
              QStringLiteral("El correo electrónico no puede ser el mismo que el del AR."));
}

TEST(DossierValidation, SecondSurnameNotApplicableOnlyInEcuador) {
    TDossierRecord record = completeNaturalDossier();
    // The rule follows this field: the subscriber's own iso value stays "es" throughout the test,
    // and yet the verdicts differ.
    record.isoCountry = QStringLiteral("ec");
    record.set(QStringLiteral("titular"), QStringLiteral("Apellido2"), QString());
    TWindowChoices choices;
    choices.noProcedeSubscriber = true;
    // With the surname blank, the ticked box is what makes the dossier pass. The next line repeats
    // the check with default choices and is refused.
    EXPECT_TRUE(TDossierValidation(record, choices).canGenerateID());
    EXPECT_FALSE(TDossierValidation(record, {}).canGenerateID());
    record.isoCountry = QStringLiteral("es");
    EXPECT_TRUE(TDossierValidation(record, {}).canGenerateID()) << "Spain does not ask for it in this list";
}

TEST(DossierValidation, WarningsNameTheirPageAndDoNotBlock) {
    TDossierRecord record = completeNaturalDossier();
    // One value earns two warnings. It has ten characters, a letter, eight digits and a letter, so
    // both the validity check and the length check speak. Without the zero it would be X1234567L,
    // where 1234567 modulo 23 is 19, the place of L in the control letters.
    record.set(QStringLiteral("titular"), QStringLiteral("NIFTitular"), QStringLiteral("X01234567L"));
    record.set(QStringLiteral("extratitular"), QStringLiteral("NIFMandatario"), QStringLiteral("12345678A"));
    // Name and surname complete the attorney block. With the NIF alone the block would be an
    // error, and the test could not show that a wrong control letter is only a warning.
    record.set(QStringLiteral("extratitular"), QStringLiteral("NombreMandatario"), QStringLiteral("PEDRO"));
    record.set(QStringLiteral("extratitular"), QStringLiteral("Ap1Mandatario"), QStringLiteral("SOL"));
    TWindowChoices choices;
    // The subscriber's value is judged as a NIE under this choice, and the first two messages say
    // so.
    choices.subscriberDocumentType = 1;
    TDossierValidation validation(record, choices);
    EXPECT_TRUE(validation.canGenerateID());
    EXPECT_TRUE(validation.alertsLinkShown());
    // The flag decides the ending: with false the report stops after a blank line, with true it
    // closes by asking whether to continue.
    EXPECT_EQ(validation.warningReport(TDossierValidation::kBaseAlertas, false),
              QStringLiteral(
                  "Revise los siguientes elementos:\r\n\r\n"
                  " - El NIE del titular introducido es incorrecto [Suscriptor.Paso 1]\r\n"
                  " - El NIE tiene una longitud de 10 caracteres.\n\rEsto puede causar problemas de utilización en "
                  "alguans plataformas.\n\rSi hay un cero justo despues de la primera letra, elimínelo "
                  "[Suscriptor.Paso 1]\r\n"
                  " - El NIF del apoderado introducido es incorrecto [Apoderado.Paso 3]\r\n\r\n"));
    EXPECT_TRUE(validation.warningReport(TDossierValidation::kBaseContinueReview, true)
                    .endsWith(QStringLiteral("\r\n¿Desea continuar?")));
}

TEST(DossierValidation, AWrongNifLetterIsToldNotBlocked) {
    TDossierRecord record = completeNaturalDossier();
    // 12345678 modulo 23 is 14, which gives the letter Z, so the A is wrong.
    record.set(QStringLiteral("titular"), QStringLiteral("NIFTitular"), QStringLiteral("12345678A"));
    TDossierValidation validation(record, {});
    EXPECT_TRUE(validation.canGenerateID());
    EXPECT_EQ(messages(validation.warnings()), QStringList{"El NIF del titular introducido es incorrecto"});
    // The error report carries warnings too. Here there is no error at all, and the entry still
    // appears with its page and step.
    EXPECT_TRUE(validation.errorReport(TDossierValidation::kBaseGenerateID)
                    .contains(QStringLiteral("El NIF del titular introducido es incorrecto [Suscriptor.Paso 1]")));

    // 87654321 modulo 23 is 10, which gives X, so this A is wrong as well. The subscriber's wrong
    // letter is still in the record, hence two warnings.
    record.set(QStringLiteral("extratitular"), QStringLiteral("DocumentoRepresentante"), QStringLiteral("87654321A"));
    TDossierValidation representative(record, {});
    // Runs the warning checks alone, without canGenerateID. The name differs only in case from
    // warnings(), which returns the list.
    representative.Warnings();
    EXPECT_EQ(representative.warnings().size(), 2) << "a representative of another NIF is checked too";
}

TEST(DossierValidation, PageNavigationChecks) {
    TDossierRecord record = completeNaturalDossier(QStringLiteral("AA"));
    // The same missing name gives different answers below: page 0 may be left forward, page 2 may
    // not.
    record.set(QStringLiteral("titular"), QStringLiteral("Nombre"), QString());
    TDossierValidation validation(record, {});
    EXPECT_TRUE(validation.canSecond(0)) << "leaving the natural subscriber page forward";
    EXPECT_FALSE(validation.canSecond(2));
    // Unlike the report for generating an ID, this one has no closing advice after its entries.
    EXPECT_EQ(validation.leaveReport(2),
              QStringLiteral("Antes de continuar debe corregir los siguientes apartados:\r\n\r\n"
                             " - Debe introducir el valor en Nombre [Suscriptor.Paso 1]\r\n"))
        << "the missing fields of the rule, each with its page; nothing else";
    EXPECT_FALSE(validation.canWork());
    // The step is the page's place among those enabled for the type, not its fixed index, so it
    // can differ between types.
    EXPECT_EQ(validation.getPaso(QStringLiteral("TSDocumentos")),
              (QPair<int, QString>{4, QStringLiteral("Documentos")}));
    EXPECT_EQ(validation.getPaso(QStringLiteral("tbmandatario")), (QPair<int, QString>{3, QStringLiteral("Apoderado")}))
        << "a disabled page shares the step before it";
    // An unknown page still comes back with a caption. The step 0 is what tells it apart from a
    // real page.
    EXPECT_EQ(validation.getPaso(QStringLiteral("nada")), (QPair<int, QString>{0, QStringLiteral("Apoderado")}));

    // The result is indexed by the page constants. EP swaps the natural subscriber page for
    // others, and an unknown code such as "ZZ" falls back to the legal person's page.
    const QList<bool> ep = enabledPages(QStringLiteral("EP"), {});
    EXPECT_FALSE(ep[tbsTitularFisica]);
    EXPECT_TRUE(ep[tbsResponsable]);
    EXPECT_TRUE(enabledPages(QStringLiteral("ZZ"), {})[tbsTitularJuridica]);
}

}  // namespace
}  // namespace tessaly
