#pragma once

#include "core/http/HttpExchange.h"
#include "core/issuing/AuthorityMail.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessaly {

class ICFSessionManager;
class ICryptoImplementor;
class IOperator;

// What the authority said of a package.
struct TSubmissionVerdict {
    bool accepted = false;
    QString errorClass;                // "generic" after a transport failure, else the refusal's class
    QString alert;                     // the message for the operator (may be empty)
    std::optional<int> transportCode;  // set for a transport failure
};

// The message of a refusal class; empty for a class the product does not know.
QString alertSendError(const QString& errorClass, const QString& adminEmail);
// The message of a transport result code: app.ini [TRANSCEIVER] CODE, or "Error de conexión (CODE)".
QString connectionMessage(int code, const QString& appIniPath);
// valiedateResponseTM without showing: the answer judged by its root element
// ("OK", "ERROR", or any other name whose first attribute, in document order,
// is the class). An answer that is not well-formed XML is a refusal of class
// "generic".
TSubmissionVerdict judgeAnswer(const QByteArray& answer, const QString& adminEmail, const QString& appIniPath);

// SendToServer: posts a package to the registry-request service, judges the
// answer, tells the operator when asked to, and mails technical support once
// for each transport failure.
class RequestSubmission {
public:
    RequestSubmission(ICFSessionManager& settings, ICryptoImplementor* cipher, IOperator& op, AuthorityMail& mail,
                      QString appIniPath);

    bool SendToServer(const QString& packagePath, const QString& locator, const QString& operatorName,
                      QString* alert = nullptr, bool show = true);
    const QString& FLastError() const { return m_lastError; }
    // The transfer's progress (direction 1 sending, 0 receiving).
    THttpProgress onProgress;

private:
    ICFSessionManager& m_settings;
    ICryptoImplementor* m_cipher;
    IOperator& m_operator;
    AuthorityMail& m_mail;
    QString m_appIniPath;
    QString m_lastError;
};

}  // namespace tessaly
