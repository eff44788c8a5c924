/*
 * Turns the operator's kinds, the country and a certificate type code into the choices of the
 * product dialog, then writes the accepted choice into the dossier window's state. typeRows
 * supplies the rows that offeredTypes filters and labels; the code picked there feeds variants,
 * modalities and keyChoices, which fill the dependent lists. acceptSteps then answers with the
 * messages to deal with in order, and applySelection comes last. No function keeps anything
 * between calls, so a change of type or country means asking for the lists again.
 */
#include "core/dossier/ProductChoice.h"

#include "core/store/CertificateTypes.h"
#include "core/store/DossierWindowState.h"
#include "core/store/SqlCipherDatabase.h"

namespace tessaly::productchoice {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The flags of KINDS are independent and may be set together, so each case tests those that
// qualify. An operator with ARRN2 alone passes only the AnyOperator case, and one with no flag set
// passes none. Nobody leaves the switch and ends in the false below.
bool allowedFor(const TCertificateType& type, const TOperatorKinds& kinds) {
    switch (type.offeredTo) {
        case TOfferedTo::RdeOperators:
            return kinds.RDE;
        case TOfferedTo::RdeOrLevelOneOperators:
            return kinds.RDE || kinds.ARRN1;
        case TOfferedTo::AnyOperator:
            return kinds.ARRN1 || kinds.RDE || kinds.ARRN2;
        case TOfferedTo::Nobody:
            break;
    }
    return false;
}

// COUNTRY must already be lower case, as offeredTypes makes it: "ES" would match neither code
// here. SpainAndEcuador is decided by the return after the switch. An empty or other country gets
// only the types offered everywhere.
bool offeredIn(const TCertificateType& type, const QString& country) {
    switch (type.offeredIn) {
        case TOfferedIn::Everywhere:
            return true;
        case TOfferedIn::SpainOnly:
            return country == QLatin1String("es");
        case TOfferedIn::SpainAndEcuador:
            break;
    }
    return country == QLatin1String("es") || country == QLatin1String("ec");
}

// An empty string in LINES becomes a blank line of the message, which is how the texts below
// separate their paragraphs. The last line gets no line break.
QString notice(const QStringList& lines) {
    return QStringLiteral("      \"AVISO  IMPORTANTE\"") + kCrLf + QString(40, QLatin1Char('=')) + kCrLf +
           lines.join(kCrLf);
}

}  // namespace

// The code is trimmed because the rules compare it with bare two-letter codes; the concept stays
// as stored. Rows whose Order2Show is NULL are left out too, since NULL > 0 is not true in SQL.
QList<QPair<QString, QString>> typeRows(SqlCipherDatabase& database) {
    QList<QPair<QString, QString>> rows;
    SqlStatement select = database.prepare(
        QStringLiteral("SELECT codigo, concepto FROM tipocert WHERE Order2Show > 0 ORDER BY Order2Show"));
    while (select.next()) rows.append({select.value(0).toString().trimmed(), select.value(1).toString()});
    return rows;
}

// Keeps the order of ROWS and drops each row that fails a test, so the result may be empty.
QList<TProductType> offeredTypes(const QList<QPair<QString, QString>>& rows, const TOperatorKinds& kinds,
                                 const QString& isoCountry, int expressKind) {
    const QString country = isoCountry.toLower();
    QList<TProductType> offered;
    for (const auto& [code, name] : rows) {
        // This only narrows the list: AA itself must still pass the operator and country tests
        // below.
        if ((expressKind == 2 || expressKind == 3) && code != QLatin1String("AA")) continue;
        const TCertificateType* type = certificateType(code);
        // The null test has to come first, because the other two dereference the entry. A code in
        // the table that certificateType does not know is dropped here without a message.
        if (!type || !allowedFor(*type, kinds) || !offeredIn(*type, country)) continue;
        QString label = name;
        // The replacements are case-sensitive and work on parts of words, so "persona jurídica"
        // becomes "Persona Jurídica" and "personas" becomes "Personas". They touch only the label,
        // not the code used by the rules.
        label.replace(QStringLiteral("persona"), QStringLiteral("Persona"))
            .replace(QStringLiteral("jurídica"), QStringLiteral("Jurídica"))
            .replace(QStringLiteral("física"), QStringLiteral("Física"));
        offered.append({code, label});
    }
    return offered;
}

// An unknown code and a type without variants both give an empty list, so the caller cannot tell
// them apart here.
QStringList variants(const QString& type) {
    const TCertificateType* entry = certificateType(type);
    return entry ? entry->variants : QStringList();
}

// The order matters: applySelection stores a mode's position in this list, so the standard mode
// has to stay first. AA in "es" gives the standard and immediate modes at 0 and 1; AB with LEVEL1
// gives the standard and level 2 modes. No type gets all three.
QStringList modalities(const QString& type, const QString& isoCountry, bool level1) {
    QStringList list = {kStandardMode};
    if (isoCountry.toLower() == QLatin1String("es") && type == QLatin1String("AA")) list.append(kImmediateMode);
    if (type == QLatin1String("AB") && level1) list.append(kLevel2Mode);
    return list;
}

// Types with the Sha256Key rule get their key at once, while server types get it only after a
// variant is chosen, so the list must be asked for again when the variant changes. An empty list
// leaves the key at -1, which acceptSteps answers with a stop.
QStringList keyChoices(const QString& type, int variant) {
    if (typeHas(type, TypeRule::Sha256Key)) return {kSha256Rsa2048};
    if (isServerType(type) && variant >= 0) return {kSha256Rsa2048};
    return {};
}

// An empty list means that nothing stands in the way. Otherwise the steps are to be taken in
// order, and a Confirm or Notice may be followed by a Stop.
QList<TAcceptStep> acceptSteps(const QString& type, int variant, int key) {
    using Kind = TAcceptStep::Kind;
    // Gives a stop only when TYPE is this code and no variant is chosen, so for any one type at
    // most one of the four calls below yields a step.
    const auto stopWithout = [&](const char* code, const char* message) -> std::optional<TAcceptStep> {
        if (type == QLatin1String(code) && variant < 0) return TAcceptStep{Kind::Stop, QString::fromUtf8(message)};
        return std::nullopt;
    };
    // A missing variant is answered alone: the key check is not reached, which fits keyChoices,
    // where a server type has no key to offer before its variant.
    for (const auto& stop : {stopWithout("SL", "Seleccione el tipo de certificado SSL."),
                             stopWithout("SD", "Seleccione el tipo de certificado Sede."),
                             stopWithout("EE", "Seleccione el tipo de certificado de empleado público."),
                             stopWithout("SE", "Seleccione el tipo de certificado de sello electrónico.")})
        if (stop) return {*stop};
    QList<TAcceptStep> steps;
    // RA asks, as its text ends in a question, while RJ and RE below only tell. The three codes
    // exclude each other, so at most one of these messages precedes the key check.
    if (type == QLatin1String("RA"))
        steps.append(
            {Kind::Confirm,
             notice({QStringLiteral("Ha seleccionado un tipo de certificado que requiere que la persona que "
                                    "tramita la solicitud,"),
                     QStringLiteral("tenga poderes para administrar la empresa SIN necesidad de otra persona."),
                     QString(),
                     QStringLiteral("Si hay varios administradores, compruebe que son ADMINISTRADORES "
                                    "SOLIDARIOS,"),
                     QStringLiteral("si son MANCOMUNADOS  deberá tramitar el certificados con el tipo de:"),
                     QStringLiteral("\"Representante Legal de Personas Jurídicas\"."), QString(),
                     QStringLiteral("En caso de duda, contacte con nuestra Asistencia Técnica y le daremos "
                                    "soporte en línea."),
                     QString(), QStringLiteral("¿Continuar con la solicitud?")})});
    if (type == QLatin1String("RJ"))
        steps.append(
            {Kind::Notice,
             notice({QStringLiteral("Ha seleccionado un tipo de certificado en el que la empresa solicitante "
                                    "TIENE varios Administradores."),
                     QStringLiteral("Es necesario que compruebe si los Administradores son SOLIDARIOS o "
                                    "MANCOMUNADOS."),
                     QString(),
                     QStringLiteral("La aplicación le mostrará en el paso 4 (Documentos) un check box que DEBE "
                                    "de marcar si son ADMINISTRADORES SOLIDARIOS,"),
                     QStringLiteral("o si el solicitante le facilita un poder especial general para "
                                    "representar a la empresa antes las AA.PP. sin limitación alguna."),
                     QString(),
                     QStringLiteral("Si este check box no lo marca, el certificado NO será funcional en las "
                                    "AAPP.")})});
    if (type == QLatin1String("RE"))
        steps.append(
            {Kind::Notice,
             notice({QStringLiteral("Ha seleccionado un tipo de certificado en el que el solicitante,"),
                     QStringLiteral("representante de la entidad DEBE de tener un poder especial general para "
                                    "representar a la empresa"),
                     QStringLiteral("antes las AA.PP. o AEAT sin limitación alguna."),
                     QStringLiteral("La aplicación le mostrará un check box que DEBE de marcar en tal caso."),
                     QStringLiteral("Si este check box no lo marca, el certificado NO sera funcional en las AAPP.")})});
    // This comes last, so RJ without a key gives the Notice first and then this Stop.
    if (key < 0) steps.append({Kind::Stop, QStringLiteral("Seleccione el algoritmo y la longitud de llave.")});
    return steps;
}

void applySelection(const TProductSelection& selection, const QString& isoCountry, TDossierWindowState& state) {
    QList<QPair<QString, QString>> profiles;
    if (isoCountry.toLower() == QLatin1String("es")) {
        // Passing true for the level does not affect the result: it only adds a mode for AB, and
        // the position wanted is that of the immediate mode, 1 for AA.
        const QStringList listed = modalities(selection.type, isoCountry, true);
        if (selection.modality == kImmediateMode)
            profiles.append({QStringLiteral("CERTINMEDIATO"), QString::number(listed.indexOf(kImmediateMode))});
    }
    // Assigned even when empty, so a profile from an earlier choice does not stay behind.
    state.Perfil = profiles;
    // No variant is stored as 0, the same value as the first variant.
    state.serverCertificateKind = selection.variant < 0 ? 0 : selection.variant;
    // Every number other than 1 and 2 takes the default branch, including the 3 that a selection
    // starts with.
    switch (selection.keyNumber) {
        case 1:
            state.keyLength = QStringLiteral("1024");
            state.algorithm = QStringLiteral("SHA1WithRSAEncryption");
            break;
        case 2:
            state.keyLength = QStringLiteral("2048");
            state.algorithm = QStringLiteral("SHA1WithRSAEncryption");
            break;
        default:
            state.keyLength = QStringLiteral("2048");
            state.algorithm = QStringLiteral("SHA256WithRSAEncryption");
            break;
    }
}

}  // namespace tessaly::productchoice
