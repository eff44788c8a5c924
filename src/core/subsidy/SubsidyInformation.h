#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>

namespace tessaly {

// What the information file of a subsidy application says.
struct TSubsidyInformation {
    QString operatorName;  // the operator's given name, a blank and the surnames
    QString operatorEmail;
    std::function<QString(const QString& field)> field;  // the dossier's text of a field
    QMap<int, QString> answers;                          // the stored answers, by key
    bool declaresOtherAid = false;
    bool denyCertificate = false;   // the applicant refuses the authorisation to check the certificates
    bool denyNotification = false;  // the applicant refuses the electronic notifications
};

// The information XML: ISO-8859-1 declared, Windows-1252 bytes, lines joined
// with CR LF. Every value, the operator's name and e-mail included, is escaped
// ("&", ">", "<") so that no text can change the document.
QByteArray subsidyInformationXml(const TSubsidyInformation& information);

}  // namespace tessaly
