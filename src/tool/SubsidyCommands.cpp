// subsidy: the subsidy application of a dossier: its answers, its data check, its information file and the
// generation of its forms and package, and the classes of economic activity.

#include "core/config/ServiceSettings.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/issuing/TokenDocumentSigner.h"
#include "core/settings/KCFSessionManager.h"
#include "core/shared/Cp1252.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"
#include "core/subsidy/SubsidyApplication.h"
#include "core/subsidy/SubsidyDataCheck.h"
#include "core/subsidy/SubsidyResources.h"
#include "render/PdfFormCanvas.h"
#include "tool/ToolContext.h"

#include <QCoreApplication>

#include <cstdio>

namespace tessaly {
namespace {

// The store opened on dossier CODE.
struct OpenDossier {
    OpenDossier(ToolContext& context, const QString& code) : tdm(context.storeSettings(), nobody) {
        tdm.initDataBase();
        ToolContext::locateDossier(tdm, code);
    }
    FixedRegistrationAuthority nobody{-1, QString()};
    TDM tdm;
};

// The application of the dossier TDM is on; the service's address is read only for an upload.
SubsidyApplication applicationFor(ToolContext& context, TDM& tdm, const TCertificateAR& certificate,
                                  ICryptoImplementor* cipher, bool upload = false) {
    TSubsidyWorkstation workstation;
    workstation.folder = context.workstation().folder();
    if (upload) workstation.serviceAddress = context.serviceSettings().si_URL.BBDD_VELOR;
    workstation.country = context.storedCountry().toLower();
    workstation.cipher = cipher;
    return SubsidyApplication(tdm, context.settings(), TSubsidyOperator::of(certificate), workstation);
}

// subsidy answers CODE KEY=VALUE...: the answers given replace the stored ones, the others are kept.
int runAnswers(ToolContext& context, const QStringList& args) {
    if (args.size() < 2) throw UsageError();
    OpenDossier dossier(context, args[0]);
    SubsidyAnswersStore store(dossier.tdm);
    const qint64 code = args[0].toLongLong();
    TSubsidyAnswers answers = store.load(code);
    for (const QString& assignment : args.mid(1)) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        bool number = false;
        const int key = assignment.left(equals).toInt(&number);
        if (equals < 0 || !number || !isSubsidyKey(key))
            throw ToolError(QStringLiteral("%1: the answers are keys 4 to 15 and 17 to 32").arg(assignment));
        answers.set(key, assignment.mid(equals + 1));
    }
    store.store(code, answers);
    for (const auto& [key, value] : answers.rows()) ToolContext::print(QStringLiteral("%1=%2").arg(key).arg(value));
    return 0;
}

// subsidy check CODE: silent when the application has the dossier's data it needs.
int runCheck(ToolContext& context, const QStringList& args) {
    ToolContext::expectArguments(args, 1, 1);
    OpenDossier dossier(context, args[0]);
    const std::optional<TSubsidyField> missing =
        firstMissingSubsidyField([&](const QString& field) { return dossier.tdm.ViewMain().text(field).trimmed(); });
    if (!missing) return 0;
    std::fprintf(stderr, "%s\n", missingValueMessage(*missing).toLocal8Bit().constData());
    return 1;
}

// subsidy xml CODE --serial S: the information file's plain text.
int runXml(ToolContext& context, QStringList args) {
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const bool denyCertificate = args.removeAll(QStringLiteral("--deny-certificate")) > 0;
    const bool denyNotification = args.removeAll(QStringLiteral("--deny-notification")) > 0;
    ToolContext::expectArguments(args, 1, 1);
    if (serial.isEmpty()) throw UsageError();
    OpenDossier dossier(context, args[0]);
    const SubsidyApplication application =
        applicationFor(context, dossier.tdm, context.operatorCertificate(serial), nullptr);
    const TSubsidyAnswers answers = SubsidyAnswersStore(dossier.tdm).load(application.code());
    const QByteArray xml = subsidyInformationXml(application.information(answers, denyCertificate, denyNotification));
    ToolContext::writeRaw(cp1252::toUnicode(xml).toUtf8() + '\n');
    return 0;
}

// Prints nothing as it goes: the outcome says what happened.
class QuietProgress : public ISubsidyProgress {
public:
    void stepReached(int) override {}
    void stepFailed(int step) override { m_failed = step; }
    void transfer(int, qint64, qint64) override {}
    int m_failed = 0;
};

// subsidy generate CODE --serial S [--sign] [--send] [--deny-certificate] [--deny-notification]
int runGenerate(ToolContext& context, QStringList args) {
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const bool sign = args.removeAll(QStringLiteral("--sign")) > 0;
    const bool send = args.removeAll(QStringLiteral("--send")) > 0;
    const bool denyCertificate = args.removeAll(QStringLiteral("--deny-certificate")) > 0;
    const bool denyNotification = args.removeAll(QStringLiteral("--deny-notification")) > 0;
    ToolContext::expectArguments(args, 1, 1);
    if (serial.isEmpty()) throw UsageError();
    OpenDossier dossier(context, args[0]);
    TCertificateAR& certificate = context.operatorCertificate(serial);
    KCFCryptomanager cipher;
    const SubsidyApplication application = applicationFor(context, dossier.tdm, certificate, &cipher, send);
    if (const std::optional<TSubsidyField> missing = application.missingData())
        throw ToolError(missingValueMessage(*missing));
    const TSubsidyAnswers answers = SubsidyAnswersStore(dossier.tdm).load(application.code());

    TSubsidyGenerationSetup setup = application.setup(answers, denyCertificate, denyNotification);
    setup.canvas = [] { return std::make_unique<PdfFormCanvas>(); };
    setup.send = send;
    std::unique_ptr<TokenDocumentSigner> signer;
    if (sign) {
        signer = std::make_unique<TokenDocumentSigner>(certificate, ToolContext::readPin());
        if (const QString failure = signer->sessionFailure(); !failure.isEmpty()) throw ToolError(failure);
        setup.signer = signer.get();
    }
    QuietProgress progress;
    const TSubsidyOutcome outcome = generateSubsidyApplication(setup, progress);
    const TSubsidyFiles& files = setup.files;
    ToolContext::print(QStringLiteral("pdf=") + files.application());
    ToolContext::print(QStringLiteral("minimis=") + files.minimis());
    ToolContext::print(QStringLiteral("xmlc=") + files.information());
    if (outcome.packaged) ToolContext::print(QStringLiteral("zip=") + files.package());
    for (const QString& entry : outcome.entries) ToolContext::print(QStringLiteral("entry=") + entry);
    for (const QString& form : outcome.signedForms) ToolContext::print(QStringLiteral("signed=") + form);
    static const char* const results[] = {"not-sent", "accepted", "refused"};
    ToolContext::print(QStringLiteral("result=") + QLatin1String(results[int(outcome.result)]));
    QString message = outcome.message;
    if (progress.m_failed == 2) message = QStringLiteral("2 -Firmando Solicitud Subvención CIDE-MITYC - ERROR");
    ToolContext::print(QStringLiteral("message=") + message);
    const bool done = outcome.packaged && (!send || outcome.result == TSubsidyOutcome::Result::Accepted);
    return done ? 0 : 1;
}

// subsidy cnae [PREFIX]: the classes, those beginning with PREFIX.
int runCnae(const QStringList& args) {
    ToolContext::expectArguments(args, 0, 1);
    for (const QString& entry : cnaeClasses())
        if (args.isEmpty() || entry.startsWith(args[0], Qt::CaseInsensitive)) ToolContext::print(entry);
    return 0;
}

int runSubsidyCommand(ToolContext& context, const QStringList& arguments) {
    const QString verb = arguments.value(0);
    const QStringList args = arguments.mid(1);
    if (verb == QLatin1String("answers")) return runAnswers(context, args);
    if (verb == QLatin1String("check")) return runCheck(context, args);
    if (verb == QLatin1String("xml")) return runXml(context, args);
    if (verb == QLatin1String("generate")) return runGenerate(context, args);
    if (verb == QLatin1String("cnae")) return runCnae(args);
    throw UsageError();
}

}  // namespace

const std::vector<ToolCommand>& subsidyCommands() {
    static const std::vector<ToolCommand> commands = {
        {"subsidy",
         "subsidy answers CODE KEY=VALUE ... | subsidy check CODE | subsidy xml CODE --serial S\n"
         "  subsidy generate CODE --serial S [--sign] [--send] [--deny-certificate] [--deny-notification]\n"
         "  subsidy cnae [PREFIX]",
         runSubsidyCommand, true},
    };
    return commands;
}

}  // namespace tessaly
