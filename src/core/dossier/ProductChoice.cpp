#include "core/dossier/ProductChoice.h"

#include "core/store/DossierWindowState.h"
#include "core/store/SqlCipherDatabase.h"

namespace tessaly::productchoice {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool allowedFor(const QString& type, const TOperatorKinds& kinds) {
    const bool any = kinds.ARRN1 || kinds.RDE || kinds.ARRN2;
    if (QStringList{"RD", "A1", "Ji", "PK"}.contains(type)) return kinds.RDE;
    if (QStringList{"F2", "J2", "Fi", "PF"}.contains(type)) return kinds.RDE || kinds.ARRN1;
    if (QStringList{"AA", "RJ", "RE", "RA", "SK", "AP", "EP", "SL", "SD"}.contains(type)) return any;
    return false;
}

bool offeredIn(const QString& type, const QString& country) {
    if (type == QLatin1String("SD")) return true;
    if (QStringList{"RD", "A1", "SL"}.contains(type)) return country == QLatin1String("es");
    return country == QLatin1String("es") || country == QLatin1String("ec");
}

QString notice(const QStringList& lines) {
    return QStringLiteral("      \"AVISO  IMPORTANTE\"") + kCrLf + QString(40, QLatin1Char('=')) + kCrLf +
           lines.join(kCrLf);
}

}  // namespace

QList<QPair<QString, QString>> typeRows(SqlCipherDatabase& database) {
    QList<QPair<QString, QString>> rows;
    SqlStatement select = database.prepare(
        QStringLiteral("SELECT codigo, concepto FROM tipocert WHERE Order2Show > 0 ORDER BY Order2Show"));
    while (select.next()) rows.append({select.value(0).toString().trimmed(), select.value(1).toString()});
    return rows;
}

QList<TProductType> offeredTypes(const QList<QPair<QString, QString>>& rows, const TOperatorKinds& kinds,
                                 const QString& isoCountry, int expressKind) {
    const QString country = isoCountry.toLower();
    QList<TProductType> offered;
    for (const auto& [code, name] : rows) {
        if ((expressKind == 2 || expressKind == 3) && code != QLatin1String("AA")) continue;
        if (!allowedFor(code, kinds) || !offeredIn(code, country)) continue;
        QString label = name;
        label.replace(QStringLiteral("persona"), QStringLiteral("Persona"))
            .replace(QStringLiteral("jurídica"), QStringLiteral("Jurídica"))
            .replace(QStringLiteral("física"), QStringLiteral("Física"));
        offered.append({code, label});
    }
    return offered;
}

QStringList variants(const QString& type) {
    if (type == QLatin1String("SL"))
        return {QStringLiteral("SSL Dv"), QStringLiteral("SSL Ev"), QStringLiteral("SSL Ov")};
    if (type == QLatin1String("EE") || type == QLatin1String("SE"))
        return {QStringLiteral("Nivel Medio"), QStringLiteral("Nivel Alto")};
    if (type == QLatin1String("SD")) return {QStringLiteral("AA.PP."), QStringLiteral("AA.PP. EV")};
    return {};
}

QStringList modalities(const QString& type, const QString& isoCountry, bool level1) {
    QStringList list = {kStandardMode};
    if (isoCountry.toLower() == QLatin1String("es") && type == QLatin1String("AA")) list.append(kImmediateMode);
    if (type == QLatin1String("AB") && level1) list.append(kLevel2Mode);
    return list;
}

QStringList keyChoices(const QString& type, int variant) {
    static const QStringList plain = {"A1", "F2", "J2", "Fi", "Ji", "PK", "RJ", "RE", "RA", "SK", "AP", "AA",
                                      "AB", "CO", "EP", "ES", "FC", "JC", "AD", "RD", "OA", "EE", "SE"};
    if (plain.contains(type)) return {kSha256Rsa2048};
    if ((type == QLatin1String("SL") || type == QLatin1String("SD")) && variant >= 0) return {kSha256Rsa2048};
    return {};
}

QList<TAcceptStep> acceptSteps(const QString& type, int variant, int key) {
    using Kind = TAcceptStep::Kind;
    const auto stopWithout = [&](const char* code, const char* message) -> std::optional<TAcceptStep> {
        if (type == QLatin1String(code) && variant < 0) return TAcceptStep{Kind::Stop, QString::fromUtf8(message)};
        return std::nullopt;
    };
    for (const auto& stop : {stopWithout("SL", "Seleccione el tipo de certificado SSL."),
                             stopWithout("SD", "Seleccione el tipo de certificado Sede."),
                             stopWithout("EE", "Seleccione el tipo de certificado de empleado público."),
                             stopWithout("SE", "Seleccione el tipo de certificado de sello electrónico.")})
        if (stop) return {*stop};
    QList<TAcceptStep> steps;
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
    if (key < 0) steps.append({Kind::Stop, QStringLiteral("Seleccione el algoritmo y la longitud de llave.")});
    return steps;
}

void applySelection(const TProductSelection& selection, const QString& isoCountry, TDossierWindowState& state) {
    QList<QPair<QString, QString>> profiles;
    if (isoCountry.toLower() == QLatin1String("es")) {
        const QStringList listed = modalities(selection.type, isoCountry, true);
        if (selection.modality == kImmediateMode)
            profiles.append({QStringLiteral("CERTINMEDIATO"), QString::number(listed.indexOf(kImmediateMode))});
    }
    state.Perfil = profiles;
    state.serverCertificateKind = selection.variant < 0 ? 0 : selection.variant;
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
