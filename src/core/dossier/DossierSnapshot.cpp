/*
 * Takes a snapshot of the dossier open in the data module, in the form the validation rules work
 * on, so that those rules need no database. First readDossierRecord collects the rows, countries
 * and document types as text; windowChoicesFromDossier then derives from that record, plus a few
 * views, what the window would have selected. The profiles caption is built separately, straight
 * from the views.
 */
#include "core/dossier/DossierSnapshot.h"

#include "core/store/TDM.h"

#include <QDate>
#include <QDateTime>

namespace tessaly {
namespace {

// Booleans are handled before the null test, so a null one becomes "0" and not empty text. The
// validation rules compare flags with "1" and depend on this form.
QString fieldText(const FieldDef& field, const QVariant& value) {
    if (field.type == FieldType::Boolean) return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (!value.isValid()) return {};
    return value.toString();
}

// Reads the view's current row only. A closed or empty view adds nothing, and its fields later
// read as empty text, booleans included.
void readRow(TDossierRecord& record, TableHandle& view, const QString& table) {
    if (!view.isOpen() || view.isEmpty()) return;
    for (const FieldDef& field : view.definition().fields)
        record.set(table, field.name, fieldText(field, view.value(field.name)));
}

}  // namespace

TDossierRecord readDossierRecord(TDM& tdm, const QString& isoCountry, const QString& operatorEmail) {
    TDossierRecord record;
    record.isoCountry = isoCountry;
    record.operatorEmail = operatorEmail;
    readRow(record, tdm.ViewMain(), QStringLiteral("titular"));
    readRow(record, tdm.view(View::extratitular), QStringLiteral("extratitular"));
    readRow(record, tdm.view(View::ExtensionTitular), QStringLiteral("extensiontitular"));
    readRow(record, tdm.view(View::facturacion), QStringLiteral("facturacion"));
    readRow(record, tdm.view(View::Alumno), QStringLiteral("alumnoscurso"));
    // Recorded apart because a closed billing table and a blank field both read as empty text; the
    // prepaid code is demanded only when the table is open.
    record.billingOpen = tdm.view(View::facturacion).isOpen();
    // Codes are stored trimmed and in lower case, the same form isFilled uses when it looks a
    // country up. A country without a name is left out, so a dossier that refers to it counts as
    // having no country.
    SqlStatement countries = tdm.store().database().prepare(QStringLiteral("SELECT iso, Country FROM isocountry"));
    while (countries.next())
        if (!countries.value(1).toString().isEmpty())
            record.countries.insert(countries.value(0).toString().trimmed().toLower(), countries.value(1).toString());
    // One entry per document, repeated types included, because the validation counts documents as
    // well as looking for a type. The walk moves the view's own cursor to the end.
    TableHandle& documents = tdm.view(View::ViewDocument);
    if (documents.isOpen())
        for (documents.first(); !documents.eof(); documents.next())
            record.documentTypes.append(documents.text(QStringLiteral("TipoDoc")));
    return record;
}

TWindowChoices windowChoicesFromDossier(TDM& tdm, const TDossierRecord& record, bool testCertificates) {
    TWindowChoices choices;
    // In Ecuador the window ticks both "No procede" boxes of a loaded dossier whose second surname is blank.
    if (record.isoCountry.compare(QLatin1String("ec"), Qt::CaseInsensitive) == 0) {
        // A second surname of spaces counts as blank here, although isFilled would take it as
        // filled.
        choices.noProcedeSubscriber =
            record.text(QStringLiteral("titular"), QStringLiteral("Apellido2")).trimmed().isEmpty();
        choices.noProcedeRepresentative =
            record.text(QStringLiteral("extratitular"), QStringLiteral("Apellido2Representante")).trimmed().isEmpty();
    }
    choices.layout.testCertificates = testCertificates;
    // The stored document type becomes a position in the window's list; the validation rules read
    // position 0 as DNI and 1 as NIE.
    choices.subscriberDocumentType =
        documentTypePosition(record.text(QStringLiteral("titular"), QStringLiteral("C954")));
    choices.representativeDocumentType =
        documentTypePosition(record.text(QStringLiteral("extratitular"), QStringLiteral("TipoDocumentoRepresentante")));
    choices.responsibleDocumentType =
        documentTypePosition(record.text(QStringLiteral("extensiontitular"), QStringLiteral("RESP_TipoDocumento")));
    // A blank mode or payment form reads as 0, which is itself a valid choice in the billing
    // rules.
    choices.collectionMode = record.text(QStringLiteral("facturacion"), QStringLiteral("cobrador")).toInt();
    choices.paymentForm = record.text(QStringLiteral("facturacion"), QStringLiteral("fpago")).toInt();
    // A course key on the student's row is what marks subsidised training, and it makes the
    // student's fields obligatory at Generate ID.
    choices.subsidisedTraining = !record.text(QStringLiteral("alumnoscurso"), QStringLiteral("keyCurso")).isEmpty();
    choices.layout.hasExtensionExtra = tdm.HasExtensionExtra;
    TableHandle& profiles = tdm.view(View::perfiles);
    if (profiles.isOpen())
        for (profiles.first(); !profiles.eof(); profiles.next()) {
            const QString profile = profiles.text(QStringLiteral("perfil"));
            // Either of these two profiles is enough to switch the layout, whatever other profiles
            // the dossier has.
            if (profile == QLatin1String("REAC") || profile == QLatin1String("REAPRE"))
                choices.layout.reaProfile = true;
        }
    return choices;
}

TProfilesCaption profilesCaption(TDM& tdm) {
    TableHandle& main = tdm.ViewMain();
    // With no dossier loaded both the caption and the hint are empty.
    if (!main.isOpen() || main.isEmpty()) return {};
    TProfilesCaption caption;
    caption.text = main.text(QStringLiteral("LookUpTipoCert"));
    if (main.text(QStringLiteral("TipoCert")).trimmed() == QLatin1String("AC"))
        caption.text.prepend(QStringLiteral("Empleado Público "));
    QStringList titles;
    TableHandle& profiles = tdm.view(View::viewperfiles);
    if (profiles.isOpen())
        profiles.forEachRow({QStringLiteral("descripcion"), QStringLiteral("perfil")}, [&titles](const ListedRow& row) {
            // A profile the definitions do not describe shows its own name.
            const QString title = row.text(QStringLiteral("descripcion")).trimmed();
            titles.append(title.isEmpty() ? row.text(QStringLiteral("perfil")).trimmed() : title);
            return true;
        });
    // A type named T with profiles A and B gives the caption "T, A, B", while the hint holds A and
    // B on separate lines.
    for (const QString& title : titles) caption.text += QStringLiteral(", ") + title;
    caption.hint = titles.join(QLatin1Char('\n'));
    return caption;
}

}  // namespace tessaly
