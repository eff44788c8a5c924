// token: the operator's tokens through the PKCS#11 bridge.

#include "core/settings/KCFSessionManager.h"
#include "core/shared/Secret.h"
#include "core/token/Pkcs11TokenBridge.h"
#include "core/token/TCertificateAR.h"
#include "core/token/TSLCSignatureManager.h"
#include "core/token/TTokens.h"
#include "core/token/TokenSession.h"
#include "tool/ToolContext.h"

#include <QFileInfo>

#include <cstdio>

namespace tessaly {
namespace {

// Words come off the argument list in stages: a leading --module, then the verb, then --serial
// from wherever it stands, so each branch finds only its own options and file names left. The list
// verb returns before a serial is needed, and every later verb shares the token lookup below it.
// Failures leave as ToolError or UsageError. Of the returns, only sign-pdf can give a nonzero
// status.
int runTokenCommand(ToolContext& context, const QStringList& arguments) {
    QStringList args = arguments;
    // The option is looked for only when it leads: "--module P sign --serial S IN OUT" becomes
    // "sign --serial S IN OUT". Otherwise the empty module leaves the one from the settings in
    // force.
    const QString module = args.value(0) == QLatin1String("--module")
                               ? ToolContext::takeOption(args, QStringLiteral("--module"))
                               : QString();
    Pkcs11TokenBridge bridge(context.tokenBridgeSettings(module));
    if (!bridge.loadError().isEmpty()) throw ToolError(bridge.loadError());
    const QString verb = args.value(0);
    if (!args.isEmpty()) args.removeFirst();
    const QString serial = ToolContext::takeOption(args, QStringLiteral("--serial"));

    if (verb == QLatin1String("list")) {
        const int count = bridge.getTokenCount();
        for (int i = 0; i < count; ++i) {
            const QString s = bridge.getSerialNumber(i);
            ToolContext::print(QStringLiteral("serial=") + s);
            ToolContext::print(QStringLiteral("label=") + bridge.getLabel(s));
            ToolContext::print(QStringLiteral("kind=") + QString::number(bridge.getType(s)));
            for (const QString& alias : bridge.getAliases(s))
                ToolContext::print(QStringLiteral("cert=") + alias + QLatin1Char(' ') + bridge.getSubjectCN(s, alias));
            ToolContext::print(QStringLiteral("main=") + bridge.getMainAlias(s));
            // The blank line separates tokens, so two tokens give one blank line and none follows
            // the last.
            if (i + 1 < count) ToolContext::print(QString());
        }
        return 0;
    }
    if (serial.isEmpty()) throw UsageError();
    bridge.getTokenCount();
    if (!bridge.isConnectedToken(serial)) throw ToolError(QStringLiteral("no token with serial %1").arg(serial));

    // Both work through the bridge and are declared after it, so they are destroyed before it.
    TTokens tokens(bridge);
    TCertificateAR certificate(bridge);
    const TTokenInfo* token = tokens.find(serial);
    // One flag covers a token that was not found and a token without a main certificate;
    // SetCertificate runs for neither.
    const bool hasMain = token && token->mainCertificate();
    if (hasMain) certificate.SetCertificate(*token);
    // Called by ra and check-pin only, because the signing verbs can name another certificate with
    // --alias.
    const auto requireMain = [&] {
        if (!hasMain) throw ToolError(QStringLiteral("the token %1 has no main certificate").arg(serial));
    };

    if (verb == QLatin1String("ra")) {
        requireMain();
        for (const auto& [name, value] : certificate.values()) ToolContext::print(name + QLatin1Char('=') + value);
        return 0;
    }
    if (verb == QLatin1String("check-pin")) {
        requireMain();
        QString pin = ToolContext::readPin();
        const int result = certificate.checkPassword(pin);
        // Wiped before the result is looked at, so the throw below cannot skip it.
        wipeSecret(pin);
        if (result != 0) throw ToolError(ConvertSLCResponse(result));
        ToolContext::print(ConvertSLCResponse(0));
        return 0;
    }
    // The certificate named by --alias, or the token's main one.
    const auto chosenSigner = [&]() -> const TTkCert& {
        // Taking the option out here is what lets expectArguments count just IN and OUT, so this
        // must run before that check.
        const QString alias = ToolContext::takeOption(args, QStringLiteral("--alias"));
        // With an alias the search starts from null, so an unknown alias ends in the error below
        // and never falls back to the main certificate.
        const TTkCert* signer = token && alias.isEmpty() ? token->mainCertificate() : nullptr;
        if (token && !alias.isEmpty())
            for (const auto& candidate : token->certificates())
                if (candidate->alias() == alias) signer = candidate.get();
        if (!signer)
            throw ToolError(QStringLiteral("the token %1 has no certificate %2")
                                .arg(serial, alias.isEmpty() ? QStringLiteral("(main)") : alias));
        return *signer;
    };
    if (verb == QLatin1String("sign")) {
        const TTkCert& signer = chosenSigner();
        ToolContext::expectArguments(args, 2, 2);
        // Through the signature manager, as the Generate-ID pipeline signs.
        TSLCSignatureManager signatures(bridge);
        QString pin = ToolContext::readPin();
        const int result = signatures.Signed(args[0], args[1], pin, signer);
        wipeSecret(pin);
        // Printed before the result is checked, so a failed signature still shows its answer.
        ToolContext::print(signatures.lastAnswer());
        if (result != 0) throw ToolError(ConvertSLCResponse(result));
        return 0;
    }
    if (verb == QLatin1String("sign-pdf")) {
        const TTkCert& signer = chosenSigner();
        const QString location = ToolContext::takeOption(args, QStringLiteral("--location"));
        // removeAll answers how many entries it dropped: none means a visible signature, and a
        // repeated flag does no harm to the argument count.
        const bool visible = args.removeAll(QStringLiteral("--invisible")) == 0;
        ToolContext::expectArguments(args, 2, 2);
        QString pin = ToolContext::readPin();
        // The PIN goes to the session and not to signPades, so the session has to stay in scope
        // until the signing is done.
        const TokenSession session(bridge, signer.tokenSerial(), signer.alias(), pin);
        wipeSecret(pin);
        if (!session.isOpen()) throw ToolError(pinCheckMessage(session.check()));
        const QString answer = bridge.signPades(signer.tokenSerial(), signer.alias(), args[0], args[1], QString(),
                                                location, visible, QStringLiteral("SHA_256"), true);
        ToolContext::print(answer);
        // Success is recognised by the answer being the output path itself; other text has already
        // been printed and gives status 1.
        return answer == args[1] ? 0 : 1;
    }
    throw UsageError();
}

}  // namespace

const std::vector<ToolCommand>& tokenCommands() {
    static const std::vector<ToolCommand> commands = {
        {"token",
         "token [--module PATH] list | ra --serial S | check-pin --serial S | sign --serial S [--alias A] IN OUT\n"
         "  token [--module PATH] sign-pdf --serial S [--alias A] [--location C] [--invisible] IN.pdf OUT.pdf",
         runTokenCommand},
    };
    return commands;
}

}  // namespace tessaly
