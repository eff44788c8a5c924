#include "tool/ToolContext.h"

#include "core/app/ServiceSettingsLoader.h"
#include "core/app/StoreSettings.h"
#include "core/app/StoredCountry.h"
#include "core/crypto/ExtendedProperties.h"
#include "core/dossier/ReaScanCount.h"
#include "core/settings/KCFSessionManager.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace tessaly {

ToolContext::ToolContext(Workstation workstation) : m_workstation(std::move(workstation)) {}

// Members go in reverse order: the certificate and the tokens before the bridge they borrow.
ToolContext::~ToolContext() = default;

const QString& ToolContext::passPhrase() {
    if (!m_passPhrase) {
        m_passPhrase = loadConfigPassPhrase(m_workstation.extendedProperties());
        if (!m_passPhrase) throw ToolError(QStringLiteral("cannot read %1").arg(m_workstation.extendedProperties()));
    }
    return *m_passPhrase;
}

KCFSessionManager& ToolContext::settings() {
    if (!m_settings) {
        auto settings = m_workstation.openSettings(passPhrase());
        // Checked while the store is still a local, so unreadable settings are never kept and a
        // later call meets the same error.
        if (!settings->isReadable())
            throw ToolError(QStringLiteral("settings unreadable: %1 does not decipher into settings with the "
                                           "workstation's pass phrase")
                                .arg(m_workstation.configuracionXml()));
        m_settings = std::move(settings);
    }
    return *m_settings;
}

const QString& ToolContext::storedCountry() {
    if (!m_storedCountry) {
        settings();  // unreadable settings are an error, not the default country
        m_storedCountry =
            ReadStoredCountry(m_workstation.configuracionXml(), passPhrase()).value_or(QStringLiteral("es"));
    }
    return *m_storedCountry;
}

TDMSettings ToolContext::storeSettings() {
    return storeSettingsFor(m_workstation, settings(), storedCountry());
}

const TServiceSettings& ToolContext::serviceSettings() {
    if (!m_serviceSettings) {
        m_serviceSettings.emplace();
        loadServiceSettings(m_workstation, passPhrase(), storedCountry(), m_operator, *m_serviceSettings);
    }
    return *m_serviceSettings;
}

QString ToolContext::reaScanFile() const {
    // Named after the command operators type, not the executable that runs it.
    return ReaScanCount::pathFor(m_workstation.folder(), QStringLiteral("tessaly-tool"));
}

TIssuingContext ToolContext::issuingContext(TDM& tdm, TCertificateAR& certificate) {
    TIssuingContext issuing;
    issuing.workstationFolder = m_workstation.folder();
    issuing.programPath = QCoreApplication::applicationFilePath();
    issuing.reaScanFile = reaScanFile();
    issuing.country = storedCountry().toLower();
    issuing.settings = &settings();
    issuing.tdm = &tdm;
    issuing.certificate = &certificate;
    issuing.op = &m_operator;
    return issuing;
}

void ToolContext::locateDossier(TDM& tdm, const QString& code) {
    if (!tdm.ViewMain().locate(QStringLiteral("Codigo"), code))
        throw ToolError(QStringLiteral("no dossier %1").arg(code));
}

// TESSALY_PIN, or one line of standard input (not echoed on a terminal);
// never the command line.
QString ToolContext::readPin() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(QStringLiteral("TESSALY_PIN"))) return environment.value(QStringLiteral("TESSALY_PIN"));
    return readSecretLine("PIN: ");
}

QString ToolContext::readSecretLine(const char* prompt) {
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fputs(prompt, stderr);
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    QString secret = QString::fromStdString(line).trimmed();
    for (volatile char& c : line) c = '\0';
    return secret;
}

}  // namespace tessaly
