#include "core/issuing/ForOneStep.h"

#include "core/request/XmlNode.h"
#include "core/shared/IOperator.h"
#include "core/token/TSLCSignatureManager.h"

namespace tessaly {
namespace {

const QString kTitle = QStringLiteral("Certificado de representación");
const QString kKeepQuestion =
    QStringLiteral("¿Desea incluir la peticion del certificado de representación como pendiente?");

bool keep(const TForOneEntry& entry, TForOneStepServices& services) {
    services.list.add(entry);
    return services.list.save();
}

}  // namespace

QString applicantCommonName(const RequestDocument& applicationForm) {
    const XmlNode attributes =
        applicationForm.root().find(QStringLiteral("Applicant")).find(QStringLiteral("Attributes"));
    for (const XmlNode& attribute : attributes.children())
        if (attribute.find(QStringLiteral("AttributeType")).text() == QLatin1String("2.5.4.3"))
            return attribute.find(QStringLiteral("AttributeValue")).text();
    return {};
}

bool createOrKeepForOne(const TForOneEntry& entry, bool connected, TForOneStepServices& services) {
    if (!connected) return keep(entry, services);
    const QString password = services.askPassword();
    if (password.isEmpty()) {
        if (!services.op.askYesNo(kTitle, QStringLiteral("Ha cancelado el proceso.\r\n") + kKeepQuestion)) return false;
        return keep(entry, services);
    }
    const int code = services.creator.CreateCertificateForOne(entry.signedRequest, entry.localizador, password, true);
    if (code == 0) return true;
    if (!services.op.askYesNo(kTitle, ConvertSLCResponse(code) + QStringLiteral("\r\n") + kKeepQuestion)) return false;
    return keep(entry, services);
}

QString forOnePasswordText(bool again, const QString& description) {
    QString text =
        again ? QStringLiteral("Introduzca de nuevo la contraseña que desea para el certificado de representación")
              : QStringLiteral("Introduzca la contraseña que desea para el certificado de representación");
    if (!description.isEmpty()) text += QStringLiteral(" (") + description + QLatin1Char(')');
    return text;
}

QString forOneAllPasswordText(bool again) {
    return again ? QStringLiteral(
                       "Introduzca de nuevo la contraseña que desea para los certificados a procesar de "
                       "representación")
                 : QStringLiteral(
                       "Introduzca la contraseña que desea para los certificados a procesar de representación");
}

}  // namespace tessaly
