#include "core/store/DerivedFields.h"

#include <algorithm>

namespace tessaly {

QString EstadoCalc(const QString& estadoExpediente, bool chkCbrScert) {
    // The state's trim drops every character up to ' ', as the list's filter does in SQL.
    const auto first = std::find_if(estadoExpediente.cbegin(), estadoExpediente.cend(),
                                    [](QChar c) { return c.unicode() > ' ' || c.unicode() == 0; });
    const bool completed = chkCbrScert && first != estadoExpediente.cend() && *first == QLatin1Char('0');
    return completed ? QStringLiteral("Completado") : QStringLiteral("Pendiente");
}

QString EstadoNamed(const QString& state) {
    for (const QString& name : {QStringLiteral("Completado"), QStringLiteral("Pendiente")})
        if (state.compare(name, Qt::CaseInsensitive) == 0) return name;
    return QString();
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
