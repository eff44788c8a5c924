// request secured / request copy: the secured copy of an issued request, and its copy to a subscriber's drive.

#include "tool/PetitionCommands.h"

#include "core/issuing/ActaLaunch.h"
#include "core/issuing/IssuingSetup.h"
#include "core/issuing/PetitionCopy.h"
#include "core/settings/KCFSessionManager.h"
#include "core/shared/PrivateFile.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"
#include "render/DocumentPages.h"
#include "tool/ToolContext.h"

#include <cstdio>

namespace tessaly {
QString secureFolder(ToolContext& context) {
    return IssuingSetup(context.workstation().folder(), context.settings()).secureFolder();
}

QString dossierLocator(ToolContext& context, const QString& code) {
    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    ToolContext::locateDossier(tdm, code);
    return tdm.ViewMain().text(QStringLiteral("CarpetaCalc"));
}

// request secured CODE: the secured copy of the dossier's request.
int runRequestSecured(ToolContext& context, const QStringList& args) {
    ToolContext::expectArguments(args, 1, 1);
    const QString locator = dossierLocator(context, args[0]);
    const QString folder = secureFolder(context);
    QString secured = securedPackage(folder, locator);
    if (secured.isEmpty() && ExistPetitionSecure(folder, locator))
        secured = QDir(folder).filePath(locator + QStringLiteral(".sig"));
    if (secured.isEmpty()) return 1;
    ToolContext::print(QStringLiteral("secured=") + secured);
    return 0;
}

// request copy CODE --drive PATH [--force-new-password] [--password-out FILE] [--letter-pdf OUT] [--serial S]
int runRequestCopy(ToolContext& context, QStringList args) {
    const QString drive = ToolContext::takeOption(args, QStringLiteral("--drive"));
    const QString passwordOut = ToolContext::takeOption(args, QStringLiteral("--password-out"));
    const QString letterPdf = ToolContext::takeOption(args, QStringLiteral("--letter-pdf"));
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));
    const bool force = args.removeAll(QStringLiteral("--force-new-password")) > 0;
    ToolContext::expectArguments(args, 1, 1);
    if (drive.isEmpty()) throw UsageError();
    FixedRegistrationAuthority nobody(-1, QString());
    TDM tdm(context.storeSettings(), nobody);
    tdm.initDataBase();
    ToolContext::locateDossier(tdm, args[0]);
    const QString locator = tdm.ViewMain().text(QStringLiteral("CarpetaCalc"));
    ToolContext::print(QStringLiteral("locator=") + locator);

    TUtilsARMarlo utils(secureFolder(context), TClientCopyAffixes::fromSettings(context.settings()));
    const TPetitionCopy copy = utils.CopyPetitionbyLocalizator(locator, drive, force);
    for (const QString& file : copy.written) ToolContext::print(QStringLiteral("file=") + file);
    if (!copy.newPassword.isEmpty()) {
        ToolContext::print(QStringLiteral("new-password=yes"));
        // The password is never printed: it goes to the file asked for, the owner's only.
        if (!passwordOut.isEmpty() && !writePrivateFile(passwordOut, copy.newPassword.toLatin1() + '\n'))
            throw ToolError(QStringLiteral("cannot write %1").arg(passwordOut));
        if (!letterPdf.isEmpty()) {
            TCertificateAR& certificate = context.operatorCertificate(serial);
            TIssuingContext issuing = context.issuingContext(tdm, certificate);
            const QString html = passwordLetter(issuing, locator, copy.newPassword);
            if (html.isEmpty() || !writePrivateFile(letterPdf, DocumentPages(html).toPdf()))
                throw ToolError(QStringLiteral("the letter was not written"));
            ToolContext::print(QStringLiteral("letter=") + letterPdf);
        }
    }
    if (!copy.copied) {
        std::fputs("Se ha producido un error\n", stderr);
        return 1;
    }
    ToolContext::print(QStringLiteral("El proceso ha finalizado con éxito."));
    return 0;
}

}  // namespace tessaly
