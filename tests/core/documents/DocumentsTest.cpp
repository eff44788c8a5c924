#include "core/documents/DocumentationList.h"
#include "core/documents/TImprimirFormularios.h"
#include "core/request/RequestDocuments.h"
#include "support/QtPrinters.h"
#include "support/ScriptedOperator.h"
#include "support/TempStore.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using Values = test::TempStore::Values;

// Most types map straight to a family. SL also depends on the ssl number, SD on the seat number
// and AP on the device text, so those types have several rows, including ones that must give no
// family.
TEST(CertificateFamily, FollowsTheTypeSubtypeAndDevice) {
    const struct {
        const char* type;
        int ssl, seat;
        const char* device;
        const char* family;  // "" for none
    } cases[] = {
        {"AA", 0, 0, "", "PFIS"},
        {"PK", 0, 0, "", "PFIS"},
        {"AB", 0, 0, "", "PJUR"},
        {"OA", 0, 0, "", "PJUR"},
        {"CO", 0, 0, "", "COL"},
        {"EP", 0, 0, "", "EP"},
        {"ES", 0, 0, "", "ENT"},
        {"FA", 0, 0, "", "AR"},
        {"RJ", 0, 0, "", "PJURRJ"},
        {"RE", 0, 0, "", "PJURRE"},
        {"RA", 0, 0, "", "PJURRA"},
        {"FC", 0, 0, "", "ACC"},
        {"RD", 0, 0, "", "RDE"},
        {"SL", 2, 0, "", "SSL"},
        {"SL", 3, 0, "", ""},
        {"SD", 0, 1, "", "SSL"},
        {"SD", 0, 2, "", ""},
        {"AD", 0, 0, "", "SOR"},
        {"EE", 0, 0, "", "EE"},
        {"SE", 0, 0, "", "SE"},
        {"SK", 0, 0, "", "SEC"},
        {"AP", 0, 0, "HSM", "SAPA"},
        {"AP", 0, 0, "Varek HSM", "SAPM"},
        {"ZZ", 0, 0, "", ""},
    };
    // value_or turns "no family" into an empty string, so it can be compared with the "" of the
    // table.
    for (const auto& c : cases)
        EXPECT_EQ(certificateFamily(QLatin1String(c.type), c.ssl, c.seat, QLatin1String(c.device)).value_or(QString()),
                  QLatin1String(c.family))
            << c.type << " " << c.ssl << " " << c.seat << " " << c.device;
    // Catalan is accepted only for country es, in either letter case; an empty language, or
    // another country such as ec, falls back to ESP.
    EXPECT_EQ(documentLanguage(QStringLiteral("es"), QStringLiteral("cat")), QStringLiteral("CAT"));
    EXPECT_EQ(documentLanguage(QStringLiteral("es"), QString()), QStringLiteral("ESP"));
    EXPECT_EQ(documentLanguage(QStringLiteral("ec"), QStringLiteral("CAT")), QStringLiteral("ESP"));
    // The name is the kind, the family, the country in capitals and the language, the last two
    // each after an underscore. A new template must follow this pattern to be found.
    EXPECT_EQ(
        templateName(DocumentKind::Contrato, QStringLiteral("PJURRJ"), QStringLiteral("es"), QStringLiteral("CAT")),
        QStringLiteral("CONTRATOPJURRJ_ES_CAT"));
}

TEST(DocumentDate, WritesSpanishAndCatalanDates) {
    // Day, hour, minute and second are all single digits here, to show that each is padded to two.
    const QDateTime when(QDate(2024, 4, 7), QTime(9, 5, 3));
    // Catalan shortens "de" to "d'" before a vowel, as in abril, but not before març in the next
    // check.
    EXPECT_EQ(documentDate(when, QStringLiteral("CAT"), false, false), QStringLiteral("a 07 d'abril de 2024"));
    EXPECT_EQ(documentDate(QDateTime(QDate(2025, 3, 1), QTime()), QStringLiteral("CAT"), false, false),
              QStringLiteral("a 01 de març de 2025"));
    // The first flag adds the time of day; the second, used below, opens the date with "el"
    // instead of "a".
    EXPECT_EQ(documentDate(when, QStringLiteral("ESP"), true, false),
              QStringLiteral("a 07 de abril de 2024, a las 09:05:03"));
    EXPECT_EQ(documentDate(when, QStringLiteral("ESP"), false, true), QStringLiteral("el 07 de abril de 2024"));
    // Braces are escaped as well as markup, so a field value such as {NOMBRE} can't be taken for a
    // placeholder when the text is filled. The snowman, which Windows-1252 lacks, becomes its
    // decimal code, 0x2603 = 9731, while é stays as it is.
    EXPECT_EQ(escapeHtml(QStringLiteral("<script>Pérez & \"Hijos\" {NOMBRE} \u2603")),
              QStringLiteral("&lt;script&gt;Pérez &amp; &quot;Hijos&quot; &#123;NOMBRE&#125; &#9731;"));
}

// A dossier with every field the templates show filled.
const Values kComplete = {
    {"Nombre", "Ana"},
    {"Apellido1", "Muñoz"},
    {"Apellido2", "Peña"},
    {"NIFtitular", "12345678Z"},
    {"CommonName", "Ana Muñoz Peña"},
    {"EMail", "ana@ejemplo.es"},
    {"iso", "es"},
    {"Poblacion", "Logroño"},
    {"Provincia", "La Rioja"},
    {"CP", "26001"},
    {"Telefono1", "+34  941000000"},
    {"Movil", "+34  600000000"},
    {"Fax", "+34  941000001"},
    {"DirFiscal", "Calle Mayor 1"},
    {"Denominacion", "Construcciones Ñandú SL"},
    {"FormaJuridica", "Sociedad Limitada"},
    {"url", "www.nandu.es"},
    {"C954", "DNI"},
    {"NIFresponsable", "12345678Z"},
    {"C90", "Construcción"},
    {"mpNumCuenta", "ES00 0000"},
    {"extratitular.NombreRepresentante", "José"},
    {"extratitular.Apellido1Representante", "Álvarez"},
    {"extratitular.DocumentoRepresentante", "00000000T"},
    {"extratitular.TipoDocumentoRepresentante", "DNI"},
    {"extratitular.CargoRepresentante", "Administrador"},
    {"extratitular.NombreMandatario", "Luis"},
    {"extratitular.NIFMandatario", "00000001R"},
    {"extratitular.Tratamiento", "Sra."},
    {"extratitular.TratamientoRepresentante", "Sr."},
    {"extratitular.IncluirLimiteUso", true},
    {"extratitular.lim_uso_importe", "1000"},
    {"extensiontitular.RESP_Nombre", "Íñigo"},
    {"extensiontitular.SSL_Dominio1", "www.nandu.es\nnandu.es\nsede.nandu.es"},
    {"acreditation.documento", "Escritura"},
};

class DocumentsTest : public ::testing::Test, protected test::TempStore {
protected:
    // Hides the base version in order to refresh the dossier member as well. Without that second
    // step a test would go on printing the dossier that was read before.
    void newDossier(const QString& type, const Values& values) {
        TempStore::newDossier(type, values);
        dossier = readRequestDossier(*tdm);
    }
    // Everything that would vary from run to run, above all the date, is fixed here, so expected
    // texts can be written out in full. A test that needs another language changes its own copy.
    TDocumentContext context(const QString& country = QStringLiteral("es")) {
        TDocumentContext c;
        c.isoCountry = country;
        c.operatorCertificate.commonName = QStringLiteral("MARIA NUÑEZ IBAÑEZ - 12345678Z");
        c.operatorCertificate.level2 = QStringLiteral("AR Nivel 2 Pruebas Velor");
        c.operatorLocator = QStringLiteral("007");
        c.deviceId = QStringLiteral("CX-0001");
        c.now = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
        return c;
    }

    TRequestDossier dossier;
    test::ScriptedOperator op;
};

// The placeholders a finished document still shows: none may reach paper.
QStringList unfilled(const QString& html) {
    // Only letters, digits, underscore and Ñ may stand between the braces, so style rules such as
    // { color: red; } don't match. A placeholder with any other character in its name would go
    // unnoticed here.
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z_0-9Ñ]+\\}"));
    QStringList found;
    for (auto it = placeholder.globalMatch(html); it.hasNext();) found.append(it.next().captured());
    // A name used many times in one template is reported once, which keeps the failure message
    // readable.
    found.removeDuplicates();
    return found;
}

TEST_F(DocumentsTest, EveryTemplateExistsAndIsFilledCompletelyForItsFamily) {
    // The families come from the type codes, and one representative type stands for each. SD needs
    // the extra field because only seat type 1 gives it a family; type 2 has none.
    const struct {
        const char* type;
        Values extra;
    } families[] = {
        {"AA", {}}, {"AB", {}}, {"CO", {}}, {"EP", {}}, {"ES", {}}, {"FA", {}},
        {"RJ", {}}, {"RE", {}}, {"RA", {}}, {"FC", {}}, {"RD", {}}, {"SL", {}},
        {"AD", {}}, {"EE", {}}, {"SE", {}}, {"SK", {}}, {"AP", {}}, {"SD", {{"extensiontitular.Sede_TipoSede", 1}}}};
    // ec with CAT is left out because documentLanguage turns that pair into ESP, which the third
    // entry already covers.
    const std::pair<const char*, const char*> variants[] = {{"es", "ESP"}, {"es", "CAT"}, {"ec", "ESP"}};
    int checked = 0;
    for (const auto& family : families) {
        newDossier(QLatin1String(family.type), kComplete + family.extra);
        for (const auto& [country, language] : variants) {
            TImprimirFormularios printing(dossier, context(QLatin1String(country)), op);
            for (DocumentKind kind : {DocumentKind::Formulario, DocumentKind::Contrato}) {
                // The name is worked out separately from the printing, so the trace says which
                // template failed and the next check can tell a missing template from a badly
                // filled one.
                const QString name = printing.familyTemplate(kind, QLatin1String(language));
                SCOPED_TRACE(name.toStdString());
                ASSERT_TRUE(templateText(name).has_value());
                const QString html = kind == DocumentKind::Formulario
                                         ? printing.prepareFormulario(QLatin1String(language))
                                         : printing.prepareContrato(QLatin1String(language));
                // The opening tag, the closing tags and the absence of include marks together show
                // that the shared pieces were pulled in and the page is whole.
                EXPECT_TRUE(html.startsWith(QLatin1String("<html>")));
                EXPECT_TRUE(html.contains(QLatin1String("</body></html>")));
                EXPECT_FALSE(html.contains(QLatin1String("<!--#include")));
                EXPECT_EQ(unfilled(html), QStringList());
                ++checked;
            }
        }
    }
    // 18 families in 3 variants with 2 kinds make 108 documents. The count catches a loop that
    // ends early and would otherwise pass with fewer checks; adding a family or variant means
    // changing it.
    EXPECT_EQ(checked, 18 * 3 * 2);

    // The remaining documents are not named by family, so one dossier is enough. Type AB is used
    // because it has a representative, whose fields the certificates of identity and acceptance
    // can then show.
    newDossier(QStringLiteral("AB"), kComplete);
    for (const auto& [country, language] : variants) {
        TImprimirFormularios printing(dossier, context(QLatin1String(country)), op);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(country), QLatin1String(language)).toStdString());
        for (const QString& html :
             {printing.prepareActaIden(QLatin1String(language)), printing.prepareActaTest(QLatin1String(language)),
              printing.fillCarta(QStringLiteral("u"), QStringLiteral("1234****"), QLatin1String(language), false),
              printing.fillCarta(QStringLiteral("u"), QStringLiteral("1234****"), QLatin1String(language), true),
              printing.prepareActa(QStringLiteral("7, Pruebas SL"), QLatin1String(language)),
              printing.prepareActaBatch(QStringLiteral("7, Pruebas SL"), QLatin1String(language)),
              printing.fillFacturaProformaREA(2, true)}) {
            EXPECT_FALSE(html.isEmpty());
            EXPECT_EQ(unfilled(html), QStringList());
        }
        // The mail body is kept out of the loop above because its password placeholder has to
        // survive preparation, and unfilled() would report it.
        EXPECT_TRUE(printing.prepareCorreo(QLatin1String(country), QLatin1String(language))
                        .contains(QLatin1String("{Contrasenyacorreo}")))
            << "the mail body is filled when it is sent";
    }
    // Checked once at the end: none of the documents prepared above may have raised a message.
    EXPECT_TRUE(op.said().isEmpty());
}

TEST_F(DocumentsTest, FillingFollowsTheDossier) {
    // The added entries repeat names already in the complete set, and the later ones win, as the
    // expected texts show. They bring in markup characters, a phone with only a prefix, and one
    // excluded and one included address field.
    newDossier(QStringLiteral("AA"), kComplete + Values{{"Nombre", "<script>"},
                                                        {"Apellido1", "Pérez & Hijos"},
                                                        {"Telefono1", "+34"},
                                                        {"INCLUDEFIELDS.dirfiscal", false},
                                                        {"INCLUDEFIELDS.poblacion", true}});
    const TDocumentContext catalan = [&] {
        TDocumentContext c = context();
        c.language = QStringLiteral("CAT");
        return c;
    }();
    // One template covers many rules at once, with | between them so that the result splits into a
    // list and a failure points at one entry.
    const QString filled = replaceValues(
        QStringLiteral(
            "{SOLICITANTE}|{HOY}|{PREFIJOTELEFONOMOVIL}/{TELEFONOMOVIL}|{PREFIJOTELEFONOFIJO}/{TELEFONOFIJO}|"
            "{DIRECCIONCERTIFICADO}|{POBLACIONCERTIFICADO}|{DOMINIO1},{DOMINIO3},{DOMINIO4}|{UNKNOWN}"),
        dossier, catalan);
    // The mobile number "+34  600000000" splits into a prefix that keeps its two spaces and the
    // remaining digits, while "+34" alone leaves the number empty. The three domains sit on
    // separate lines of one field, so the third is found and the fourth is empty. An unknown name
    // stays in the text, unlike an empty field, which is how unfilled() can detect it.
    EXPECT_EQ(
        filled.split(QLatin1Char('|')),
        (QStringList{"&lt;script&gt;&nbsp;Pérez &amp; Hijos Peña&nbsp;con&nbsp;NIF&nbsp;DNI", "a 01 de març de 2025",
                     "+34  /600000000", "+34/", "", "Logroño", "www.nandu.es,sede.nandu.es,", "{UNKNOWN}"}));

    // For type AB the same placeholder also names the party represented. The text matches
    // CommonName, not Denominacion.
    newDossier(QStringLiteral("AB"), kComplete);
    EXPECT_EQ(
        replaceValues(QStringLiteral("{SOLICITANTE}"), dossier, context()),
        QStringLiteral("Ana&nbsp;Muñoz Peña&nbsp;con&nbsp;NIF&nbsp;DNI&nbsp;en&nbsp;representaci&oacute;n&nbsp;de&nbsp;"
                       "Ana Muñoz Peña"));
    // The country changes the wording too: after NIF, ec shows 12345678Z where es shows DNI.
    EXPECT_EQ(
        replaceValues(QStringLiteral("{SOLICITANTE}"), dossier, context(QStringLiteral("ec"))),
        QStringLiteral(
            "Ana&nbsp;Muñoz Peña&nbsp;con&nbsp;NIF&nbsp;12345678Z&nbsp;en&nbsp;representaci&oacute;n&nbsp;de&nbsp;"
            "Ana Muñoz Peña"));
}

TEST_F(DocumentsTest, AServerFormShowsTheCompanysNumberAndOnlyItsDomains) {
    // C974 supplies the company number, and the replaced domain field holds one line instead of
    // three, so the rows for further domains have nothing to show.
    newDossier(QStringLiteral("SL"),
               kComplete + Values{{"C974", "B12345674"}, {"extensiontitular.SSL_Dominio1", "www.nandu.es"}});
    TImprimirFormularios printing(dossier, context(), op);
    const QString form = printing.prepareFormulario(QStringLiteral("ESP"));
    // The whole cell pair is matched, so the number must stand beside its own label and not merely
    // somewhere on the page.
    EXPECT_TRUE(form.contains(QLatin1String("<td class=\"label\">CIF</td><td>B12345674</td>")));
    EXPECT_TRUE(form.contains(QLatin1String("www.nandu.es")));
    EXPECT_FALSE(form.contains(QLatin1String("Dominio 2"))) << "a line without a domain is left out";
    // Placeholders left over are removed, even known ones such as {NOMBRE}, since nothing is
    // filled at this stage. The style rule keeps its braces because its content doesn't look like
    // a name.
    EXPECT_EQ(withoutPlaceholders(QStringLiteral("<p>{NADA} y {NOMBRE}</p><style>p { color: red; }</style>")),
              QStringLiteral("<p> y </p><style>p { color: red; }</style>"));
}

TEST_F(DocumentsTest, ADocumentationListGathersEachCopyAndUnknownTypesPrintNothing) {
    newDossier(QStringLiteral("AA"), kComplete);
    TDocumentationList documentation;
    // Given a list, printing adds pages to it instead of showing them at once.
    TImprimirFormularios printing(dossier, context(), op, &documentation);
    printing.ImprimirTextoWEB(QStringLiteral("<p>uno</p>"), 2);
    printing.ImprimirTextoWEB(QStringLiteral("<p>dos</p>"));
    // Two copies become two entries, each with its own page break, so the order and number of
    // sheets are settled before anything is shown.
    EXPECT_EQ(documentation.pages(),
              (QStringList{QStringLiteral("<p>uno</p><br style=\"page-break-after: always;\" />"),
                           QStringLiteral("<p>uno</p><br style=\"page-break-after: always;\" />"),
                           QStringLiteral("<p>dos</p><br style=\"page-break-after: always;\" />")}));
    // A viewer that only records what it is given, so the test can count the documents shown.
    struct Shown : IDocumentViewer {
        QList<TViewedDocument> documents;
        void show(const TViewedDocument& document) override { documents.append(document); }
    } viewer;
    documentation.showAsOne(viewer);
    ASSERT_EQ(viewer.documents.size(), 1) << "one job";
    EXPECT_EQ(viewer.documents[0].html.count(QStringLiteral("page-break-after")), 3);
    // The copies are already repeated as pages; a higher count here would multiply them again.
    EXPECT_EQ(viewer.documents[0].copies, 1);
    EXPECT_TRUE(viewer.documents[0].saveAsName.isEmpty());
    // Showing also empties the list, so the same pages can't be shown twice.
    EXPECT_TRUE(documentation.isEmpty());
    documentation.showAsOne(viewer);
    EXPECT_EQ(viewer.documents.size(), 1) << "an empty list shows nothing";

    // SSL type 7 belongs to no family, so no template can be named. The operator is told and the
    // list must stay empty.
    newDossier(QStringLiteral("SL"), {{"extensiontitular.SSL_TipoSSL", 7}});
    TImprimirFormularios unknown(dossier, context(), op, &documentation);
    unknown.executeFormulario(QStringLiteral("ESP"));
    EXPECT_TRUE(documentation.isEmpty());
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("TIPO NO CONTROLADO")});
}

}  // namespace
}  // namespace tessaly
