#include "core/issuing/ForOneCreation.h"

#include "core/settings/SettingKeys.h"
#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/token/TSLCSignatureManager.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace tessaly {
namespace {

constexpr int kInternalError = 6;

}  // namespace

TForOneProgramCreator::TForOneProgramCreator(QString program, int timeoutSeconds)
    : m_program(std::move(program)), m_timeoutSeconds(timeoutSeconds) {}

int TForOneProgramCreator::CreateCertificateForOne(const QByteArray& signedRequest, const QString& localizador,
                                                   const QString& password, bool connected) {
    // The localizador becomes an argument: only the dossiers' own form passes.
    if (m_program.isEmpty() || !connected || !isForOneLocalizador(localizador)) return kInternalError;
    QTemporaryDir work;  // the owner's only
    const QString requestFile = QDir(work.path()).filePath(localizador + QStringLiteral(".sig"));
    if (!work.isValid() || !writePrivateFile(requestFile, signedRequest)) return kInternalError;

    QProcess provider;
    provider.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    provider.setStandardOutputFile(QProcess::nullDevice());
    provider.start(m_program, {localizador, requestFile});
    if (!provider.waitForStarted()) {
        trace(QStringLiteral("For One: the provider %1 did not start").arg(m_program));
        return kInternalError;
    }
    provider.write(password.toUtf8() + '\n');
    provider.closeWriteChannel();
    if (!provider.waitForFinished(m_timeoutSeconds * 1000)) {
        provider.kill();
        provider.waitForFinished();
        trace(QStringLiteral("For One: the provider timed out for %1").arg(localizador));
        return kInternalError;
    }
    if (provider.exitStatus() != QProcess::NormalExit) return kInternalError;
    return provider.exitCode();
}

TForOneProgramCreator forOneCreatorFrom(ICFSessionManager* settings) {
    return TForOneProgramCreator(readSetting(settings, SettingKey::ForOneProgram));
}

bool forOneProviderConfigured(ICFSessionManager* settings) {
    return !readSetting(settings, SettingKey::ForOneProgram).isEmpty();
}

QString forOneErrorLine(const QString& localizador, int code) {
    return QLatin1Char('(') + localizador + QStringLiteral(")ERROR : ") + ConvertSLCResponse(code);
}

TForOneRun processForOne(TForOnePendingList& list, IForOneCreator& creator, const QStringList& localizadores,
                         const QString& password,
                         const std::function<void(const TForOneEntry& entry, int index, int total)>& progress) {
    TForOneRun run;
    for (int index = 0; index < localizadores.size(); ++index) {
        const QString& localizador = localizadores[index];
        const TForOneEntry* found = list.find(localizador);
        if (!found || found->deleted) continue;
        const TForOneEntry entry = *found;
        if (progress) progress(entry, index, int(localizadores.size()));
        const int code = creator.CreateCertificateForOne(entry.signedRequest, localizador, password, true);
        if (code != 0) {
            run.errors.append(forOneErrorLine(localizador, code));
            trace(run.errors.last());
            continue;
        }
        run.done.append(localizador);
        list.markDeleted(localizador);
        if (!list.save()) run.saved = false;
    }
    return run;
}

}  // namespace tessaly
