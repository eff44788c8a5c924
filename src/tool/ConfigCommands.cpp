// config, settings and urls: the workstation's enciphered settings files.

#include "core/app/ServiceSettingsLoader.h"
#include "core/crypto/FileCipher.h"
#include "core/crypto/XmlFileCipher.h"
#include "core/settings/KCFSessionManager.h"
#include "core/shared/TextHelpers.h"
#include "core/shared/XmlText.h"
#include "tool/ToolContext.h"

#include <cstdio>

namespace tessaly {
namespace {

// Picks the action by the first argument. A missing verb reads as an empty string, matches neither
// branch and ends in UsageError, as an unknown one does.
int runConfigCommand(ToolContext& context, const QStringList& args) {
    const QString verb = args.value(0);
    if (verb == QLatin1String("decipher")) {
        ToolContext::expectArguments(args, 2, 2);
        const auto plain = filecipher::decipher(ToolContext::readFile(args[1]), context.passPhrase());
        // The cipher has no integrity check: a wrong pass phrase shows as a document that does not parse.
        QDomDocument document;
        // Both failures give the same message: no plain text at all, or text that is not XML.
        // Nothing has been printed by then.
        if (!plain || !parseXml(*plain, document))
            throw ToolError(
                QStringLiteral("%1 does not decipher into an XML document with the workstation's pass phrase")
                    .arg(args[1]));
        // Writes the deciphered bytes themselves; the parsed document served only as a check, so
        // layout and encoding are unchanged.
        ToolContext::writeRaw(*plain);
        return 0;
    }
    if (verb == QLatin1String("encipher")) {
        ToolContext::expectArguments(args, 3, 3);
        // The input is enciphered as it stands, without being parsed. A file that is not XML can
        // therefore be enciphered here, but the decipher verb will refuse it.
        if (!encriptFile2(ToolContext::readFile(args[1]), args[2], context.passPhrase()))
            throw ToolError(QStringLiteral("cannot write %1").arg(args[2]));
        return 0;
    }
    throw UsageError();
}

// Reads or stores one value, addressed by section and key. Storing goes through three steps: the
// address rule for SITES, the write itself, and a second read through newly opened settings.
int runSettingsCommand(ToolContext& context, const QStringList& args) {
    const QString verb = args.value(0);
    if (verb == QLatin1String("get")) {
        ToolContext::expectArguments(args, 3, 4);
        // The fourth argument is optional; when it is absent a null string is passed as the
        // default.
        ToolContext::print(context.settings().GetSessionValue(args[1], args[2], args.value(3)));
        return 0;
    }
    if (verb == QLatin1String("set")) {
        ToolContext::expectArguments(args, 4, 4);
        // Every exchange with the authority is https; an address that is not would be refused at every use.
        if (args[1].compare(QLatin1String("SITES"), Qt::CaseInsensitive) == 0 &&
            !args[3].trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            throw ToolError(QStringLiteral("not stored: the authority's sites are https addresses (https://host)"));
        QString error;
        if (!context.settings().storeSessionValue(args[1], args[2], args[3], &error))
            throw ToolError(QStringLiteral("not stored: ") + error);
        // Checked against the file, as the next reader will see it.
        const QString stored =
            context.workstation().openSettings(context.passPhrase())->GetSessionValue(args[1], args[2], QString());
        // The comparison uses the value without its outer blanks, because that is the form in
        // which it is stored.
        if (stored != EliminarBlancos(args[3])) throw ToolError(QStringLiteral("the file does not hold the value"));
        // Losing the blanks is not a failure: the note goes to standard error and the status stays
        // 0.
        if (stored != args[3])
            std::fprintf(stderr, "tessaly-tool: stored without the blanks around the value: \"%s\"\n",
                         stored.toUtf8().constData());
        return 0;
    }
    throw UsageError();
}

// Prints the service settings in force as name=value lines, with the stored country first.
int runUrlsCommand(ToolContext& context, const QStringList& args) {
    ToolContext::expectArguments(args, 0, 0);
    const QString country = context.storedCountry();
    TServiceSettings settings;
    // The outcome is kept rather than acted on at once: the settings are printed even when loading
    // fails, and only the exit status, 1 instead of 0, tells the difference.
    const bool loaded =
        loadServiceSettings(context.workstation(), context.passPhrase(), country, context.op(), settings);
    // Gives truth values one fixed spelling, so the output can be read by scripts.
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };

    ToolContext::print(QStringLiteral("country=") + country);
    for (const auto& [name, value] : settings.si_URL.fields()) ToolContext::print(name + QLatin1Char('=') + value);
    for (const auto& [name, value] : settings.TiposCertificados.fields())
        ToolContext::print(name + QLatin1Char('=') + flag(value));
    ToolContext::print(QStringLiteral("PuedecertificadoARNivel2Ecuador=") +
                       flag(settings.PuedecertificadoARNivel2Ecuador));
    for (const auto& [name, value] : settings.ConfigExtendedAndService.fields())
        ToolContext::print(name + QLatin1Char('=') + value);
    return loaded ? 0 : 1;
}

}  // namespace

const std::vector<ToolCommand>& configCommands() {
    static const std::vector<ToolCommand> commands = {
        {"config", "config decipher FILE | config encipher IN OUT", runConfigCommand},
        {"settings", "settings get SECTION KEY [DEFAULT] | settings set SECTION KEY VALUE", runSettingsCommand},
        {"urls", "urls", runUrlsCommand},
    };
    return commands;
}

}  // namespace tessaly
