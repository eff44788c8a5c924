// text, scramble, unscramble, hash, encode and oid: the ciphers and helpers on
// single values. Arguments and output are UTF-8; the algorithms see Windows-1252.

#include "core/config/OidDescriptions.h"
#include "core/crypto/Hashes.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/crypto/TextCipher.h"
#include "tool/ToolContext.h"

#include <QFile>

namespace tessaly {
namespace {

// The command line gives the passphrase before the text, while the cipher functions take the text
// first; hence args[2] comes before args[1].
int runTextCommand(ToolContext&, const QStringList& args) {
    ToolContext::expectArguments(args, 3, 3);
    const QString& verb = args[0];
    QString result;
    if (verb == QLatin1String("encipher"))
        result = encriptText(args[2], args[1]);
    else if (verb == QLatin1String("decipher"))
        result = decriptText(args[2], args[1]);
    else
        throw UsageError();
    // An empty result is the only sign of failure looked for. Empty text may rightly give an empty
    // result, so it is let through.
    if (result.isEmpty() && !args[2].isEmpty()) throw ToolError(QStringLiteral("the text cipher failed"));
    ToolContext::print(result);
    return 0;
}

int runScrambleCommand(ToolContext&, const QStringList& args) {
    ToolContext::expectArguments(args, 1, 1);
    // The object is made with its defaults, just as in unscramble, so both commands work with the
    // same setup.
    ToolContext::print(KCFCryptomanager().CryptString(args[0]));
    return 0;
}

int runUnscrambleCommand(ToolContext&, const QStringList& args) {
    ToolContext::expectArguments(args, 1, 1);
    ToolContext::print(KCFCryptomanager().DeCryptString(args[0]));
    return 0;
}

int runHashCommand(ToolContext&, const QStringList& args) {
    ToolContext::expectArguments(args, 1, 1);
    QFile file(args[0]);
    // The file is opened here and handed over as a device, so an unreadable path is reported as
    // such and no hash is printed.
    if (!file.open(QIODevice::ReadOnly)) throw ToolError(QStringLiteral("cannot read %1").arg(args[0]));
    ToolContext::print(generateHash(file));
    return 0;
}

int runEncodeCommand(ToolContext&, const QStringList& args) {
    ToolContext::expectArguments(args, 1, 1);
    ToolContext::print(HTTP_Encode(args[0]));
    return 0;
}

int runOidCommand(ToolContext&, const QStringList& args) {
    ToolContext::expectArguments(args, 1, 2);
    // The language may be left out; value(1) is then an empty string, and getDescOID decides what
    // that means.
    const QString description = getDescOID(args[0], args.value(1));
    // An empty description means the OID was not found.
    if (description.isEmpty()) throw ToolError(QStringLiteral("unknown OID %1").arg(args[0]));
    ToolContext::print(description);
    return 0;
}

}  // namespace

// Each entry ties a command word to its usage text and its handler, so a new command needs both a
// handler above and a line here.
const std::vector<ToolCommand>& textCommands() {
    static const std::vector<ToolCommand> commands = {
        {"text", "text encipher|decipher PASSPHRASE TEXT", runTextCommand},
        {"scramble", "scramble TEXT", runScrambleCommand},
        {"unscramble", "unscramble TEXT", runUnscrambleCommand},
        {"hash", "hash FILE", runHashCommand},
        {"encode", "encode TEXT", runEncodeCommand},
        {"oid", "oid OID [ESP|CAT]", runOidCommand},
    };
    return commands;
}

}  // namespace tessaly
