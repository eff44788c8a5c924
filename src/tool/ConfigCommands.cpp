// config, settings and urls: the workstation's enciphered settings files.

#include "Sessionmanager/KCFSessionManager.h"
#include "ToolContext.h"
#include "app/ServiceSettingsLoader.h"
#include "encriptacio/FileCipher.h"
#include "encriptacio/XmlFileCipher.h"

namespace tessaly {
namespace {

std::unique_ptr<KCFSessionManager> openReadableSettings(ToolContext& context) {
    const QString path = context.workstation().configuracionXml();
    const QString passPhrase = context.passPhrase();
    if (!ComprobarEncrip(path, passPhrase))
        throw ToolError(QStringLiteral("%1 cannot be deciphered with the workstation's pass phrase").arg(path));
    return context.workstation().openSettings(passPhrase);
}

}  // namespace

int runConfigCommand(ToolContext& context, const QStringList& args) {
    const QString verb = args.value(0);
    if (verb == QLatin1String("decipher")) {
        ToolContext::expectArguments(args, 2, 2, "config decipher FILE");
        const auto plain = filecipher::decipher(ToolContext::readFile(args[1]), context.passPhrase());
        if (!plain) throw ToolError(QStringLiteral("%1 is not an enciphered settings file").arg(args[1]));
        ToolContext::writeRaw(*plain);
        return 0;
    }
    if (verb == QLatin1String("encipher")) {
        ToolContext::expectArguments(args, 3, 3, "config encipher IN OUT");
        if (!encriptFile2(ToolContext::readFile(args[1]), args[2], context.passPhrase()))
            throw ToolError(QStringLiteral("cannot write %1").arg(args[2]));
        return 0;
    }
    throw ToolError(QStringLiteral("usage: tessaly-tool config decipher FILE | config encipher IN OUT"));
}

int runSettingsCommand(ToolContext& context, const QStringList& args) {
    const QString verb = args.value(0);
    if (verb == QLatin1String("get")) {
        ToolContext::expectArguments(args, 3, 4, "settings get SECTION KEY [DEFAULT]");
        ToolContext::print(openReadableSettings(context)->GetSessionValue(args[1], args[2], args.value(3)));
        return 0;
    }
    if (verb == QLatin1String("set")) {
        ToolContext::expectArguments(args, 4, 4, "settings set SECTION KEY VALUE");
        auto settings = openReadableSettings(context);
        settings->SetSessionValue(args[1], args[2], args[3]);
        if (settings->GetSessionValue(args[1], args[2], QString()) != args[3])
            throw ToolError(QStringLiteral("the value was not stored"));
        return 0;
    }
    throw ToolError(QStringLiteral("usage: tessaly-tool settings get SECTION KEY [DEFAULT] | settings set SECTION KEY VALUE"));
}

int runUrlsCommand(ToolContext& context, const QStringList& args) {
    ToolContext::expectArguments(args, 0, 0, "urls");
    const QString passPhrase = context.passPhrase();
    const QString country = context.storedCountry();
    TServiceSettings settings;
    const bool loaded = loadServiceSettings(context.workstation(), passPhrase, country, context.op(), settings);
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };

    ToolContext::print(QStringLiteral("country=") + country);
    for (const auto& [name, value] : settings.si_URL.fields()) ToolContext::print(name + QLatin1Char('=') + value);
    for (const auto& [name, value] : settings.TiposCertificados.fields())
        ToolContext::print(name + QLatin1Char('=') + flag(value));
    ToolContext::print(QStringLiteral("PuedecertificadoARNivel2Ecuador=") + flag(settings.PuedecertificadoARNivel2Ecuador));
    for (const auto& [name, value] : settings.ConfigExtendedAndService.fields())
        ToolContext::print(name + QLatin1Char('=') + value);
    return loaded ? 0 : 1;
}

}  // namespace tessaly
