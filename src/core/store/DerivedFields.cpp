/*
 * Builds the display texts of a dossier from its stored fields, without touching the store or
 * keeping any state.
 */
#include "core/store/DerivedFields.h"

namespace tessaly {

QString EstadoCalc(const QString& estadoExpediente, bool chkCbrScert) {
    return estadoExpediente.trimmed().startsWith(QLatin1Char('0')) && chkCbrScert ? QStringLiteral("Completado")
                                                                                  : QStringLiteral("Pendiente");
}

QString CarpetaCalc(const QString& codigo, const QString& ar) {
    return codigo.trimmed() + QLatin1Char('-') + ar.trimmed();
}

// With "2048" and "SHA256WithRSAEncryption" the cut at 11 characters leaves "2048 SHA256"; what
// follows "Wi" falls beyond it.
QString KKeyLength(bool hasKeyRow, const QString& keyLength, const QString& algorithm) {
    if (!hasKeyRow) return QStringLiteral("¿¡!?");
    return QString(keyLength + QLatin1Char(' ') + algorithm)
        .replace(QStringLiteral("Wi"), QStringLiteral("  "))
        .left(11);
}

// The same input gives 25 characters here, within the limit of 30.
QString TipoCifrado(const QString& keyLength, const QString& algorithm) {
    return QString(keyLength + QLatin1Char(' ') + algorithm)
        .replace(QStringLiteral("With"), QStringLiteral(" "))
        .left(30);
}

}  // namespace tessaly
