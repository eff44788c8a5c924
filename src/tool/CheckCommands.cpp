// check and validate: the input checks and the Generate-ID rules of a dossier.

#include "core/dossier/DossierSnapshot.h"
#include "core/settings/KCFSessionManager.h"
#include "core/settings/SettingKeys.h"
#include "core/store/TDM.h"
#include "core/token/TCertificateAR.h"
#include "tool/InputChecks.h"
#include "tool/ToolContext.h"

#include <QFileInfo>

namespace tessaly {
namespace {

// Prints the notices and reports of one dossier and answers 0 when an ID can be generated,
// otherwise 1. Warnings alone do not change that status.
int runValidateCommand(ToolContext& context, const QStringList& arguments) {
    QStringList args = arguments;
    // The option is taken out first, so that only the dossier code is left to be counted.
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    ToolContext::expectArguments(args, 1, 1);
    const QString country = context.storedCountry();
    KCFSessionManager* settings = &context.settings();

    // Without --serial no certificate is looked up, and the record is read with an empty operator
    // address.
    const QString operatorEmail = serial.isEmpty() ? QString() : context.operatorCertificate(serial).getEMail();
    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    // The dossier must be located before readDossierRecord, which gets only the store and no code.
    ToolContext::locateDossier(tdm, args[0]);

    const TDossierRecord record = readDossierRecord(tdm, country, operatorEmail);
    const bool testCertificates = settingIsOn(*settings, SettingKey::CertificadosPrueba);
    TDossierValidation validation(record, windowChoicesFromDossier(tdm, record, testCertificates));
    const bool ready = validation.canGenerateID();
    QByteArray out;
    for (const QString& notice : validation.notices()) out += notice.toUtf8() + '\n';
    if (validation.generateIdLinkShown()) out += validation.errorReport(TDossierValidation::kBaseGenerateID).toUtf8();
    if (validation.alertsLinkShown()) {
        // The separator is added only after earlier output, so a report made of alerts alone does
        // not start with an empty line.
        if (!out.isEmpty()) out += '\n';
        out += validation.warningReport(TDossierValidation::kBaseAlertas, false).toUtf8();
    }
    ToolContext::writeRaw(out);
    return ready ? 0 : 1;
}

}  // namespace

const std::vector<ToolCommand>& checkCommands() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ToolCommand> commands = {
        {"check", "check nif|nie|cif|email VALUE ... | check ccc BANK BRANCH CONTROL ACCOUNT | check letter NUMBER",
         [](ToolContext&, const QStringList& args) { return runInputCheck(args); }},
        {"validate", "validate CODE [--serial S]", runValidateCommand},
    };
    return commands;
}

}  // namespace tessaly
