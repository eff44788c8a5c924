#pragma once

#include "core/app/Environment.h"
#include "core/app/OperatorLogin.h"
#include "core/app/Workstation.h"
#include "core/crypto/KCFCryptomanager.h"
#include "core/settings/KCFSessionManager.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/TDM.h"

#include <memory>

namespace tessaly {

class ICFSessionManager;
class KCFSessionManager;

// What the main window owns and lends to every window and worker: the
// workstation, the start-up environment, the settings store and the cipher front.
class ApplicationContext {
public:
    ApplicationContext(Workstation workstation, TEnvironment environment);
    ~ApplicationContext();

    // Opens the settings store on configuracion.xml and writes what every start
    // writes: the contract image addresses and the pending and secured-copy
    // folders, which are created.
    void open();

    // The operator's token, RA certificate and PIN (OperatorLogin::run); empty
    // on success, else the message that ends the program. The data module
    // then knows the operator through the certificate.
    QString logIn(const OperatorLogin::CertificateChoice& choose, const OperatorLogin::PinEntry& pin);
    // Off-line mode: requests are queued instead of sent. Kept in the
    // settings ("WithoutConexion") so it lasts across runs.
    bool offline();
    void setOffline(bool offline);

    // After a successful logIn; none before.
    OperatorLogin* operatorLogin() { return m_login.get(); }
    // Hands the workstation's proxy to the token library (its uploads), after a log-in or a change of options.
    void applyProxy();

    // Opens the dossier store, making it first on a new workstation, and
    // brings the operator's last code into line. Shows the error and "No se ha
    // podido conectar con la base de datos" and answers false when it cannot.
    bool openStore(IOperator& op);
    // The authority's start-up call with the operator's certificate (on line
    // only): the message to show before the program ends when the authority
    // does not accept the certificate, empty otherwise. PROGRAMFILE gives the version.
    QString initWebServices(IOperator& op, const QString& programFile);
    bool hasStore() const { return m_tdm != nullptr; }
    TDM& dataModule() { return *m_tdm; }

    const Workstation& workstation() const { return m_workstation; }
    TEnvironment& environment() { return m_environment; }
    KCFSessionManager& settings();
    ICryptoImplementor& cipher() { return m_cipher; }

private:
    Workstation m_workstation;
    TEnvironment m_environment;
    std::unique_ptr<KCFSessionManager> m_settings;
    KCFCryptomanager m_cipher;
    // Until the token is read the operator has no certificate.
    FixedRegistrationAuthority m_noAuthority{-1, QString()};
    std::unique_ptr<OperatorLogin> m_login;
    std::unique_ptr<TDM> m_tdm;
};

}  // namespace tessaly
