#include "core/subsidy/SubsidyDataCheck.h"

namespace tessaly {

const QList<TSubsidyField>& subsidyDataFields() {
    // The labels as the operator has always read them ("Códgo" included).
    static const QList<TSubsidyField> fields = {
        {QStringLiteral("NIFtitular"), QStringLiteral("NIF")},
        {QStringLiteral("CommonName"), QStringLiteral("Razon Social")},
        {QStringLiteral("email"), QStringLiteral("e-mail")},
        {QStringLiteral("NIFresponsable"), QStringLiteral("NIF del representante")},
        {QStringLiteral("Nombre"), QStringLiteral("Nombre del representante")},
        {QStringLiteral("Apellido1"), QStringLiteral("Primer apellido del representante")},
        {QStringLiteral("Apellido2"), QStringLiteral("Segundo apellido del representante")},
        {QStringLiteral("DirFiscal"), QStringLiteral("Dirección")},
        {QStringLiteral("Poblacion"), QStringLiteral("Ciudad")},
        {QStringLiteral("Provincia"), QStringLiteral("Provincia")},
        {QStringLiteral("CP"), QStringLiteral("Códgo Postal")},
        {QStringLiteral("Telefono1"), QStringLiteral("Teléfono")},
    };
    return fields;
}

std::optional<TSubsidyField> firstMissingSubsidyField(const std::function<QString(const QString& field)>& field) {
    for (const TSubsidyField& entry : subsidyDataFields())
        if (field(entry.field).isEmpty()) return entry;
    return std::nullopt;
}

QString missingValueMessage(const TSubsidyField& missing) {
    return QStringLiteral("Introduzca el valor de ") + missing.label;
}

}  // namespace tessaly
