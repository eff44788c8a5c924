#pragma once

#include "core/app/Workstation.h"
#include "core/http/WebServices.h"
#include "core/issuing/IssuingServices.h"
#include "core/store/TDM.h"
#include "core/token/TokenBridgeSettings.h"
#include "tool/ConsoleOperator.h"
#include "tool/ToolConsole.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tessaly {

class KCFSessionManager;
class TCertificateAR;

// What every command may use: the workstation, its settings (read once per
// run, when first asked for), the operator stand-in and the console.
class ToolContext : public ToolConsole {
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
    // The service settings of the country (read once per run) and where
    // they put the authority's web services.
    const TServiceSettings& serviceSettings();
    TWebServiceEndpoints webServiceEndpoints();
    // The operator's RA certificate on the token SERIAL, through the token
    // module of the settings (made on first use). An empty SERIAL gives a
    // certificate with none chosen; an unknown one is an error.
    TCertificateAR& operatorCertificate(const QString& serial);
    // The token module of the settings (none when there is no settings
    // file), or MODULE when one is given ("--module PATH").
    TokenBridgeSettings tokenBridgeSettings(const QString& module = QString());
    // Makes operatorCertificate use MODULE instead of the settings' module.
    void setTokenModule(const QString& module) { m_tokenModule = module; }

    // What the issuing services stand on, for the dossier TDM is on and the operator's CERTIFICATE.
    TIssuingContext issuingContext(TDM& tdm, TCertificateAR& certificate);
    // The REA scan counts of the tool's dossiers ("tessaly-tool_rea.ini" of the workstation).
    QString reaScanFile() const;

    // The PIN: TESSALY_PIN, or one line of standard input (not echoed on a
    // terminal); never the command line.
    static QString readPin();
    // One line of standard input, not echoed on a terminal (PROMPT shown there).
    static QString readSecretLine(const char* prompt);
    // Moves TDM to dossier CODE; ToolError when there is none.
    static void locateDossier(TDM& tdm, const QString& code);

private:
    Workstation m_workstation;
    ConsoleOperator m_operator;
    std::optional<QString> m_passPhrase;
    std::optional<QString> m_storedCountry;
    std::optional<TServiceSettings> m_serviceSettings;
    QString m_tokenModule;
    std::unique_ptr<KCFSessionManager> m_settings;
    // Made where the token is first asked for (ToolToken.cpp). A shared_ptr
    // takes its deleter from there, so an executable whose commands never use
    // a token links no token code, nor the network code the token's upload needs.
    struct OperatorToken;
    std::shared_ptr<OperatorToken> m_token;
};

// A command of the tool: its name, the usage lines shown for it, and what
// runs it (answering the exit status).
struct ToolCommand {
    const char* name;
    const char* usage;
    int (*run)(ToolContext& context, const QStringList& args);
    bool needsGui = false;  // lays out pages (PDF): the tool starts Qt's GUI side, off screen
};

// Each command group lists its commands beside their code.
const std::vector<ToolCommand>& configCommands();
const std::vector<ToolCommand>& textCommands();
const std::vector<ToolCommand>& storeCommands();
const std::vector<ToolCommand>& tokenCommands();
const std::vector<ToolCommand>& checkCommands();
const std::vector<ToolCommand>& requestCommands();
const std::vector<ToolCommand>& documentCommands();
const std::vector<ToolCommand>& packageCommands();
const std::vector<ToolCommand>& httpCommands();
const std::vector<ToolCommand>& issueCommands();
const std::vector<ToolCommand>& historyCommands();
const std::vector<ToolCommand>& optionsCommands();
const std::vector<ToolCommand>& noticeCommands();
const std::vector<ToolCommand>& reportCommands();
const std::vector<ToolCommand>& pdfCommands();
const std::vector<ToolCommand>& subsidyCommands();
const std::vector<ToolCommand>& captureCommands();
const std::vector<ToolCommand>& importCommands();
const std::vector<ToolCommand>& driveCommands();
const std::vector<ToolCommand>& forOneCommands();
const std::vector<ToolCommand>& updateCommands();

}  // namespace tessaly
