// check and validate: the input checks and the Generate-ID rules of a dossier.

#include "core/dossier/DossierSnapshot.h"
#include "core/dossier/TValidaciones.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"
#include "tool/ToolContext.h"

#include <QFileInfo>

namespace tessaly {
namespace {

int runCheckCommand(ToolContext&, const QStringList& args) {
    const QString kind = args.value(0);
    const QStringList values = args.mid(1);
    if (kind == QLatin1String("ccc")) {
        ToolContext::expectArguments(values, 4, 4);
        const auto digits = TValidaciones::CalculaDCbanco(values[0] + values[1], values[3]);
        const QString computed = digits ? QStringLiteral("%1").arg(*digits, 2, 10, QLatin1Char('0')) : QString();
        const bool valid = !TValidaciones::ValidaErrorBanco(values[0], values[1], values[2], values[3], true);
        ToolContext::print(valid ? QStringLiteral("valid") : QStringLiteral("invalid"));
        ToolContext::print(computed);
        return valid ? 0 : 1;
    }
    if (kind == QLatin1String("letter")) {
        ToolContext::expectArguments(values, 1, 1);
        ToolContext::print(QString(TValidaciones::LetraNIF(values[0])));
        return 0;
    }
    bool (*check)(const QString&) = nullptr;
    if (kind == QLatin1String("nif")) check = &TValidaciones::isValidNIF;
    if (kind == QLatin1String("nie")) check = &TValidaciones::isValidNIE;
    if (kind == QLatin1String("cif")) check = &TValidaciones::isValidCIFNuevo;
    if (kind == QLatin1String("email")) check = &TValidaciones::isValidMail;
    if (!check || values.isEmpty()) throw UsageError();
    bool all = true;
    for (const QString& value : values) {
        const bool valid = check(value);
        all = all && valid;
        ToolContext::print(value + (valid ? QStringLiteral(" valid") : QStringLiteral(" invalid")));
    }
    return all ? 0 : 1;
}

int runValidateCommand(ToolContext& context, const QStringList& arguments) {
    QStringList args = arguments;
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    ToolContext::expectArguments(args, 1, 1);
    const QString country = context.storedCountry();
    KCFSessionManager* settings = &context.settings();

    const QString operatorEmail = serial.isEmpty() ? QString() : context.operatorCertificate(serial).getEMail();
    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    ToolContext::locateDossier(tdm, args[0]);

    const TDossierRecord record = readDossierRecord(tdm, country, operatorEmail);
    const bool testCertificates = settingIsOn(*settings, SettingKey::CertificadosPrueba);
    TDossierValidation validation(record, windowChoicesFromDossier(tdm, record, testCertificates));
    const bool ready = validation.canGenerateID();
    QByteArray out;
    for (const QString& notice : validation.notices()) out += notice.toUtf8() + '\n';
    if (validation.generateIdLinkShown()) out += validation.errorReport(TDossierValidation::kBaseGenerateID).toUtf8();
    if (validation.alertsLinkShown()) {
        if (!out.isEmpty()) out += '\n';
        out += validation.warningReport(TDossierValidation::kBaseAlertas, false).toUtf8();
    }
    ToolContext::writeRaw(out);
    return ready ? 0 : 1;
}

}  // namespace

const std::vector<ToolCommand>& checkCommands() {
    static const std::vector<ToolCommand> commands = {
        {"check", "check nif|nie|cif|email VALUE ... | check ccc BANK BRANCH CONTROL ACCOUNT | check letter NUMBER",
         runCheckCommand},
        {"validate", "validate CODE [--serial S]", runValidateCommand},
    };
    return commands;
}

}  // namespace tessaly
