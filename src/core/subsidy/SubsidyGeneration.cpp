#include "core/subsidy/SubsidyGeneration.h"

#include "core/crypto/FileCipher.h"
#include "core/http/KCFTransceiverManager.h"
#include "core/issuing/RequestPackage.h"
#include "core/issuing/RequestSubmission.h"
#include "core/issuing/ZipArchive.h"
#include "core/settings/TURL.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/subsidy/SubsidyResources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tessaly {
namespace {

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

const QString kFinished = QStringLiteral("El proceso ha finalizado.");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fills FORM over its base PDF into OUTPUT, the values resolved against SOURCE.
bool fillForm(TSubsidyForm form, const QString& output, const TPdfValueSource& source, const QString& work,
              const QString& programFolder, IPdfCanvas& canvas) {
    std::optional<TXMLMARLO_XML> filled = subsidyFormTemplate(form);
    const QString base = QDir(work).filePath(QStringLiteral("plantilla.pdf"));
    if (!filled || !writePrivateFile(base, subsidyFormBasePdf(form))) return false;
    for (TPdfItem& item : filled->items) item.value = resolvePdfValue(item.value, source);
    QFile::remove(output);
    TPDFGenerate(*filled, base, output, programFolder, canvas);
    QFile::remove(base);
    return QFile::exists(output) && QFile::setPermissions(output, kOwnerOnly);
}

bool signForm(IDocumentSigner& signer, const QString& form, const QString& signedForm, const QString& location) {
    QString error;
    const std::optional<QByteArray> signedPdf = signer.signPdf(readAll(form), location, &error);
    if (!signedPdf) {
        trace(QStringLiteral("subsidy: %1 was not signed: %2").arg(QFileInfo(form).fileName(), error));
        return false;
    }
    return writePrivateFile(signedForm, *signedPdf);
}

}  // namespace

QString TSubsidyFiles::path(const QString& suffix) const {
    return QDir(folder).filePath(QStringLiteral("subvencion_") + locator + suffix);
}

TSubsidyVerdict judgeSubsidyAnswer(const QByteArray& answer, const QString& adminEmail, const QString& appIniPath) {
    const TSubmissionVerdict verdict = judgeAnswer(answer, adminEmail, appIniPath);
    if (verdict.accepted) return {true, kFinished};
    if (verdict.errorClass == QLatin1String("generic") && !verdict.transportCode)
        return {false, QStringLiteral("Error de conexión")};
    return {false, verdict.alert};
}

TSubsidyOutcome generateSubsidyApplication(const TSubsidyGenerationSetup& setup, ISubsidyProgress& progress) {
    TSubsidyOutcome outcome;
    const TSubsidyFiles& files = setup.files;
    const TSubsidyInformation& information = setup.information;

    progress.stepReached(1);
    if (!QDir().mkpath(files.folder) ||
        !QFile::setPermissions(files.folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        trace(QStringLiteral("subsidy: cannot make the folder %1").arg(files.folder));
        progress.stepFailed(1);
        return outcome;
    }
    TPdfValueSource source;
    source.field = information.field;
    source.answer = [&information](int key) { return information.answers.value(key); };
    source.declaresOtherAid = information.declaresOtherAid;
    source.today = setup.today;
    QTemporaryDir work;
    bool formsMade = work.isValid();
    for (const auto& [form, output] : {std::pair{TSubsidyForm::Application, files.application()},
                                       std::pair{TSubsidyForm::Minimis, files.minimis()}}) {
        if (!formsMade) break;
        const std::unique_ptr<IPdfCanvas> canvas = setup.canvas();
        formsMade = fillForm(form, output, source, work.path(), setup.programFolder, *canvas);
    }
    const QByteArray plain = subsidyInformationXml(information);
    if (!formsMade || !writePrivateFile(files.information(), filecipher::encipher(plain, setup.passPhrase))) {
        trace(QStringLiteral("subsidy: the forms or the information file of %1 were not written").arg(files.locator));
        progress.stepFailed(1);
        return outcome;
    }

    QList<ZipEntry> entries;
    if (setup.signer) {
        progress.stepReached(2);
        for (const auto& [form, signedForm] : {std::pair{files.application(), files.signedApplication()},
                                               std::pair{files.minimis(), files.signedMinimis()}}) {
            QFile::remove(signedForm);
            if (!signForm(*setup.signer, form, signedForm, setup.signingLocation)) {
                progress.stepFailed(2);
                return outcome;
            }
            outcome.signedForms.append(signedForm);
            entries.append({QFileInfo(signedForm).fileName(), readAll(signedForm)});
        }
    }
    entries.append({QFileInfo(files.information()).fileName(), readAll(files.information())});
    QString error;
    QFile::remove(files.package());
    if (!writeZip(files.package(), entries, &error)) {
        trace(QStringLiteral("subsidy: the package of %1 was not written: %2").arg(files.locator, error));
        return outcome;
    }
    outcome.packaged = true;
    for (const ZipEntry& entry : std::as_const(entries)) outcome.entries.append(entry.first);
    if (!setup.send) return outcome;

    progress.stepReached(3);
    KCFTransceiverManager transceiver(setup.upload.cipher, setup.upload.settings);
    transceiver.FOnProgres = [&progress](int direction, qint64 position, qint64 total) {
        progress.transfer(direction, position, total);
    };
    QString transportError;
    transceiver.FOnError = [&transportError](int, const QString& message) { transportError = message; };
    const QByteArray answer = transceiver.PostStream(TURL(setup.upload.address), readAll(files.package()));
    if (transceiver.FHasError) {
        outcome.message = transportError.isEmpty() ? connectionMessage(transceiver.FResultCode, setup.upload.appIniPath)
                                                   : transportError;
        progress.stepFailed(3);
        return outcome;
    }
    const TSubsidyVerdict verdict = judgeSubsidyAnswer(answer, setup.upload.adminEmail, setup.upload.appIniPath);
    outcome.result = verdict.accepted ? TSubsidyOutcome::Result::Accepted : TSubsidyOutcome::Result::Refused;
    outcome.message = verdict.message;
    return outcome;
}

}  // namespace tessaly
