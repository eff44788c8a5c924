/*
 * Keeps the billing fields of the current dossier in line with its collection mode and turns the
 * prepaid service's answers into operator messages. The mode is read afresh from the data module
 * on each call. UpdateInfoFacturacion writes corrections into the dossier, while CheckCodePrepay
 * only reads it and asks the service through a callback supplied by the caller.
 */
#include "core/dossier/BillingRules.h"

#include "core/store/TDM.h"

#include <QList>
#include <QPair>

namespace tessaly {
namespace {

const QString kBilling = QStringLiteral("facturacion");
const QString kPrepaidCode = QStringLiteral("CODPREPAGO");

// A blank or non-numeric value reads as 0, which is the mode where the registration entity bills
// the user itself.
int collectionMode(TDM& tdm) {
    return tdm.fieldValue(kBilling, QStringLiteral("cobrador")).toInt();
}

}  // namespace

QStringList collectionModeTexts() {
    // The position in the list is the stored mode number, so entries must not be reordered; the
    // prepaid text has to stay at index 3, the value of kPrepaidCodeMode.
    return {QStringLiteral("La entidad de registro cobra la solicitud de certificado y factura al usuario "),
            QStringLiteral("Velor AC emitira el cargo de la solicitud de certificado"),
            QStringLiteral("La subvención asume el cobro de la solicitud de certificado"),
            QStringLiteral("El cliente dispone de un codigo de prepago"),
            QStringLiteral("La entidad de registro cobra la solicitud de certificado en nombre de Velor AC, quien "
                           "factura al usuario")};
}

bool UpdateInfoFacturacion(TDM& tdm) {
    const int mode = collectionMode(tdm);
    bool changed = false;
    const bool billsItself = mode == 0;
    // Compared first and written only on a difference, so the result tells whether anything really
    // changed. In mode 1 a ticked box is cleared and true is returned; a second call finds nothing
    // to do.
    if (tdm.fieldValue(QStringLiteral("titular"), QStringLiteral("chk_cbr_scert")).toBool() != billsItself) {
        tdm.setField(QStringLiteral("titular"), QStringLiteral("chk_cbr_scert"), billsItself);
        changed = true;
    }
    if (mode != kPrepaidCodeMode && !tdm.fieldValue(kBilling, kPrepaidCode).toString().isEmpty()) {
        tdm.setField(kBilling, kPrepaidCode, QString());
        changed = true;
    }
    return changed;
}

QString prepaidCheckMessage(const QString& answer) {
    static const QList<QPair<QString, QString>> messages = {
        {"OK", ""},
        {"KO0", "Error general en el método solicitado."},
        {"KO1", "Datos de usuario incorrectos."},
        {"KO2", "Error al generar el código."},
        {"KO3", "Se ha producido un error en el WS al conectarse a la base de datos."},
        {"KO4", "Error en los datos enviados, puede ser espacios en blanco o datos nulos."},
        {"KO5",
         "Error en cabecera de código. Se da cuando el tipo de compra no corresponde al código enviado o no "
         "pertenece a ningún tipo."},
        {"KO6", "Error de estructura de código."},
        {"KO7", "Código inexistente."},
        {"KO8", "El código ya ha sido usado."},
        {"KO100", "Error al conectar con el servicio de prepago. Chequee su conexión a Internet."},
        {"KO", "El código de prepago introducido ya ha sido consumido."},
    };
    // Spaces and letter case are ignored, so " ko7 " is found as "KO7". The whole code must match,
    // so "KO" does not catch "KO7".
    const QString code = answer.trimmed().toUpper();
    for (const auto& [key, message] : messages)
        if (code == key) return message;
    // Any answer not in the list, an empty one included, counts as an invalid code.
    return QStringLiteral("El código de prepago introducido no es válido o ya ha sido consumido.");
}

QString CheckCodePrepay(TDM& tdm, const QString& locator, const TPrepaidCodeCheck& check) {
    if (collectionMode(tdm) != kPrepaidCodeMode) return QString();
    const QString code = tdm.fieldValue(kBilling, kPrepaidCode).toString();
    // A missing callback and a blank answer are both treated as an unreachable service, so neither
    // can pass for a valid code.
    const QString answer = check ? check(code, locator) : QString();
    return prepaidCheckMessage(answer.trimmed().isEmpty() ? QStringLiteral("KO100") : answer);
}

}  // namespace tessaly
