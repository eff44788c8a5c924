/*
 * Posts a request package to the registry service and turns the XML answer into a verdict:
 * accepted, transport failure or refusal. SendToServer reads the package from disk, posts it and
 * hands the answer to judgeAnswer, which picks the operator's text through alertSendError or
 * connectionMessage. The verdict then decides what follows: an accepted package returns at once,
 * any other leaves its class in m_lastError and its text in the caller's alert. Only a verdict
 * with a transport code also goes out by mail.
 */
#include "core/issuing/RequestSubmission.h"

#include "core/http/KCFTransceiverManager.h"
#include "core/settings/TURL.h"
#include "core/shared/IOperator.h"
#include "core/shared/IniFile.h"

#include <QFile>
#include <QXmlStreamReader>

namespace tessaly {

// Compares class names exactly, case included. An unknown class falls through to an empty string,
// which SendToServer takes as nothing to show, though the package still counts as refused.
QString alertSendError(const QString& errorClass, const QString& adminEmail) {
    if (errorClass == QLatin1String("generic"))
        return QStringLiteral("No se ha podido conectar con Velor AC al intentar enviar la solicitud");
    if (errorClass == QLatin1String("localizator"))
        return QStringLiteral(
            "El certificado solicitado ya existe en el servidor.No puede enviarse la solicitud de nuevo");
    if (errorClass == QLatin1String("authentication"))
        return QStringLiteral("El certificado del registrador no está asignado al usuario.");
    if (errorClass == QLatin1String("authorization"))
        return QStringLiteral("El certificado se reconoce pero el registrador no tiene permisos para publicar XMLs.");
    if (errorClass == QLatin1String("user"))
        return QStringLiteral("El certificado está relacionado con un usuario dado de baja del sistema.");
    if (errorClass == QLatin1String("cms"))
        return QStringLiteral(
                   "El formato del paquete CMS no es válido (truncado, no binario, firma no coincide, "
                   "etc..).\n\rCausas "
                   "posibles del error: \n\r- Certificado de Autoridad de Registro caducado.\n\rPara comprobar la "
                   "validez "
                   "de su certificado de AR debe ejecutar el Corvex\n\rque contiene el certificado de AR. Si el "
                   "certificado que tiene la marca (AR Nivel 2)\n\rNO aparece en verde, su certificado no es válido; "
                   "deberá solicitar \n\run nuevo certificado de AR.\n\rPara ello contacte con Velor AC en ") +
               adminEmail;
    if (errorClass == QLatin1String("xml")) return QStringLiteral("El formato del XML del paquete no es válido.");
    return {};
}

QString connectionMessage(int code, const QString& appIniPath) {
    // The code is the key inside the section, so code 12 looks up the entry 12 under TRANSCEIVER;
    // with no text there the result is "Error de conexión (12)".
    const QString text = IniFile::load(appIniPath).value(QStringLiteral("TRANSCEIVER"), QString::number(code));
    if (!text.isEmpty()) return text;
    return QStringLiteral("Error de conexión (%1)").arg(code);
}

TSubmissionVerdict judgeAnswer(const QByteArray& answer, const QString& adminEmail, const QString& appIniPath) {
    TSubmissionVerdict verdict;
    // The root element with its attributes in document order, and whether the whole answer is well formed.
    QXmlStreamReader reader(answer);
    QString root, rootText, firstAttribute;
    bool rootSeen = false;
    // Reads on past the root element to the end, because a document cut off halfway raises its
    // error only there; stopping at the root would let a truncated OK pass as accepted.
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isStartElement() && !rootSeen) {
            rootSeen = true;
            root = reader.name().toString();
            if (!reader.attributes().isEmpty()) firstAttribute = reader.attributes().first().value().toString();
        } else if (reader.isCharacters() && rootSeen) {
            rootText += reader.text();
        }
    }
    // An empty answer lands here too, since the reader reports a premature end of document.
    if (reader.hasError() || !rootSeen) {
        verdict.errorClass = QStringLiteral("generic");
        verdict.alert = alertSendError(verdict.errorClass, adminEmail);
        return verdict;
    }
    if (root == QLatin1String("OK")) {
        verdict.accepted = true;
        return verdict;
    }
    if (root == QLatin1String("ERROR")) {
        // Text that is no number gives 0, and the optional still holds a value, so the failure is
        // mailed all the same.
        verdict.transportCode = rootText.trimmed().toInt();
        verdict.errorClass = QStringLiteral("generic");
        verdict.alert = connectionMessage(*verdict.transportCode, appIniPath);
        return verdict;
    }
    verdict.errorClass = firstAttribute;
    verdict.alert = alertSendError(verdict.errorClass, adminEmail);
    return verdict;
}

RequestSubmission::RequestSubmission(ICFSessionManager& settings, ICryptoImplementor* cipher, IOperator& op,
                                     AuthorityMail& mail, QString appIniPath)
    : m_settings(settings), m_cipher(cipher), m_operator(op), m_mail(mail), m_appIniPath(std::move(appIniPath)) {}

bool RequestSubmission::SendToServer(const QString& packagePath, const QString& locator, const QString& operatorName,
                                     QString* alert, bool show) {
    QFile package(packagePath);
    QByteArray bytes;
    if (package.open(QIODevice::ReadOnly)) bytes = package.readAll();
    // Cleared before the post so that an accepted package does not leave the class of an earlier
    // refusal in FLastError.
    m_lastError.clear();
    KCFTransceiverManager transceiver(m_cipher, &m_settings);
    transceiver.FOnProgres = onProgress;
    const QByteArray answer = transceiver.PostStream(TURL(m_mail.addresses().registryRequest), bytes);
    const TSubmissionVerdict verdict = judgeAnswer(answer, m_mail.addresses().adminEmail, m_appIniPath);
    if (verdict.accepted) return true;
    m_lastError = verdict.errorClass;
    if (alert) *alert = verdict.alert;
    if (show && !verdict.alert.isEmpty()) m_operator.ShowMessageSevere(QStringLiteral("Tessaly"), verdict.alert);
    // Tests whether a code is present, not whether it is nonzero. A malformed answer is also of
    // class generic but carries no code, so it sends no mail.
    if (verdict.transportCode) m_mail.EnvioEmailErrorRed(verdict.alert, locator, operatorName);
    return false;
}

}  // namespace tessaly
