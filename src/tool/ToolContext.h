#pragma once

#include "core/app/Workstation.h"
#include "core/store/TDM.h"
#include "tool/ConsoleOperator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace tessaly {

class KCFSessionManager;
class Pkcs11TokenBridge;
class TCertificateAR;
class TTokens;

// A failure the tool reports as one line on standard error with exit status 1.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// What every command may use: the workstation, its settings (read once per
// run, when first asked for), the operator stand-in and the console.
class ToolContext {
public:
    explicit ToolContext(Workstation workstation);
    ~ToolContext();

    const Workstation& workstation() const { return m_workstation; }
    IOperator& op() { return m_operator; }

    // The configuration pass phrase, as the program reads it.
    const QString& passPhrase();
    // The settings store of configuracion.xml (made empty when missing). A
    // file that does not decipher into settings is an error, never defaults.
    KCFSessionManager& settings();
    // The country of operation stored in configuracion.xml ("es" when none is).
    const QString& storedCountry();
    // The dossier store as the settings describe it.
    TDMSettings storeSettings();
    // The operator's RA certificate on the token SERIAL, through the token
    // module of the settings (made on first use). An empty SERIAL gives a
    // certificate with none chosen; an unknown one is an error.
    TCertificateAR& operatorCertificate(const QString& serial);

    static void print(const QString& line);
    static void writeRaw(const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // Removes "OPTION VALUE" from ARGS and answers VALUE (empty when the option is absent).
    static QString takeOption(QStringList& args, const QString& option);
    // ARGS must have exactly COUNT entries (or between COUNT and MAX).
    static void expectArguments(const QStringList& args, int count, int max, const char* usage);

private:
    Workstation m_workstation;
    ConsoleOperator m_operator;
    std::optional<QString> m_passPhrase;
    std::optional<QString> m_storedCountry;
    std::unique_ptr<KCFSessionManager> m_settings;
    std::unique_ptr<Pkcs11TokenBridge> m_bridge;
    std::unique_ptr<TTokens> m_tokens;
    std::unique_ptr<TCertificateAR> m_certificate;
};

// Each command group answers its exit status.
int runConfigCommand(ToolContext& context, const QStringList& args);
int runSettingsCommand(ToolContext& context, const QStringList& args);
int runUrlsCommand(ToolContext& context, const QStringList& args);
int runTextCommand(ToolContext& context, const QStringList& args);
int runScrambleCommand(ToolContext& context, const QStringList& args);
int runUnscrambleCommand(ToolContext& context, const QStringList& args);
int runHashCommand(ToolContext& context, const QStringList& args);
int runEncodeCommand(ToolContext& context, const QStringList& args);
int runOidCommand(ToolContext& context, const QStringList& args);
int runStoreCommand(ToolContext& context, const QStringList& args);
int runDossierCommand(ToolContext& context, const QStringList& args);
int runTokenCommand(ToolContext& context, const QStringList& args);
int runCheckCommand(ToolContext& context, const QStringList& args);
int runValidateCommand(ToolContext& context, const QStringList& args);
int runHttpCommand(ToolContext& context, const QStringList& args);
int runWsCommand(ToolContext& context, const QStringList& args);

}  // namespace tessaly
