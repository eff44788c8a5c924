/*
 * Stands in for the services behind the issuing pipeline, so that it can run without a network,
 * mail or a printer. Steps such as building, sending and printing append a line to calls in the
 * order they are made, while plain queries such as locator leave none. The public fields are set
 * before the run to choose the answers and read afterwards as evidence.
 */
#pragma once

#include "core/issuing/GenerateIdPipeline.h"
#include "core/issuing/ZipArchive.h"
#include "core/request/XmlNode.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace tessaly::test {

// Records what the pipeline asks of the world, in order, and answers as scripted.
class RecordingServices : public IIssuingServices {
public:
    QString locator() override { return QStringLiteral("377143561-7"); }
    QString certificateType() override { return type; }
    bool completed() override { return isCompleted; }
    void storeField(const QString& table, const QString& field, const QString& value) override {
        // The three-argument arg replaces in one pass, so a value that itself contains %1 is
        // logged unchanged. Storing a field twice leaves two lines here but just the last value in
        // stored.
        calls.append(QStringLiteral("store %1.%2=%3").arg(table, field, value));
        stored.insert(table + QLatin1Char('.') + field, value);
    }
    QString storedField(const QString& table, const QString& field) override {
        return stored.value(table + QLatin1Char('.') + field);
    }
    TRequestDocuments buildDocuments(const TRequestDevice& device, const TRequestOptions&) override {
        calls.append(QStringLiteral("build ") + device.serial);
        // Thrown after the line is logged, so a failed build still shows in calls.
        if (!buildError.isEmpty()) throw RequestError(buildError);
        TRequestDocuments documents;
        documents.ApplicationForm.root().child(QStringLiteral("Applicant")).child(QStringLiteral("Extensions"));
        return documents;
    }
    TRequestTexts paperTexts(const TRequestDocuments&, bool testimony) override {
        return {QStringLiteral("<html>contrato</html>"), QStringLiteral("<html>identidad</html>"),
                testimony ? QStringLiteral("<html>testimonio</html>") : QString(), QStringLiteral("<html>acta</html>")};
    }
    QByteArray auditLog(const QString&) override { return QByteArrayLiteral("<log/>"); }
    TPackageRequest packageRequest(bool online) override {
        TPackageRequest request;
        request.online = online;
        return request;
    }
    TSubmissionVerdict send(const QString& packagePath, const QString&, const THttpProgress&) override {
        calls.append(QStringLiteral("send"));
        // Unpacked during the call, so the entries can be checked even if the package file is
        // later removed. The path must name a readable zip.
        sentPackage = *readZip(packagePath, nullptr);
        return {accept, accept ? QString() : QStringLiteral("generic"), QStringLiteral("refused"), std::nullopt};
    }
    void markSent() override { calls.append(QStringLiteral("markSent")); }
    bool sendPasswordMail(const QString& digits, QString*) override {
        calls.append(QStringLiteral("mail ") + digits);
        // Samples the disk at the moment of mailing, which shows whether the copy was written
        // before the mail went out. The test has to set secureCopy to the expected path first.
        secureCopyBeforeMail = QFile::exists(secureCopy);
        return mailWorks;
    }
    bool sendBilling(const TIssueDevice&) override {
        calls.append(QStringLiteral("billing"));
        return billingWorks;
    }
    void sendRequestData() override { calls.append(QStringLiteral("requestData")); }
    void print(TIssuedDocument document, const TRequestDocuments&, const QString& password) override {
        // Indexed by the enum's value, so the names must keep the order of TIssuedDocument: value
        // 1 with password abc logs "print contrato abc".
        static const char* names[] = {"formulario", "contrato", "carta"};
        calls.append(QStringLiteral("print %1 %2").arg(QLatin1String(names[int(document)]), password));
    }
    void clearRequestFolder() override { calls.append(QStringLiteral("clear")); }

    QString type = QStringLiteral("AA");
    QString buildError;
    QString secureCopy;
    bool isCompleted = false, accept = true, mailWorks = true, billingWorks = true;
    bool secureCopyBeforeMail = false;
    QList<ZipEntry> sentPackage;
    QStringList calls;
    QHash<QString, QString> stored;  // what the dossier holds, by "table.field"
};

}  // namespace tessaly::test
