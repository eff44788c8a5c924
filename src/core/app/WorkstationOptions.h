#pragma once

#include "core/app/ExtrasMenu.h"
#include "core/settings/TFBaseConfig.h"
#include "core/update/Partners.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tessaly {

class ICryptoImplementor;
class IOperator;
class KCFSessionManager;
class TCertificateAR;

// What the options read besides the settings store.
struct TOptionsContext {
    QString extrasFile;                // "extras.xml" of the Extras menu
    QString partnersFolder;            // where the operator company's partner list is kept
    QString isoCountry;                // the language choice is offered in Spain only
    QString authorityLogo;             // CONTRATO/urlimgVELOR when the store has none
    QString homeFolder;                // the image folders when the store has none
    QString operatorNumber;            // the operator's AR number; empty: no operator certificate
    QString operatorNif;               // for the partner entries; empty: none
    std::optional<qint64> lastUserId;  // the operator's last user identifier; none: no operator
};

// The options' context of the workstation in FOLDER, in ISOCOUNTRY, with the
// authority's logo address; the operator's entries from CERTIFICATE when there is one.
TOptionsContext optionsContext(const QString& folder, const QString& isoCountry, const QString& authorityLogo,
                               const TCertificateAR* certificate);

// One entry of a choice: the text shown and the value it stands for.
struct TOptionChoice {
    QString text;
    QString value;
};

// The options of the workstation (the "Opciones" dialog's model): its
// settings frames, the extras list, the user identifier, the partner entries,
// the AR-code filter and the language of communications. Every option has a
// name: a proxy control's name, SECTION.KEY for the other frames, and
// "GestCobro", "FiltrarAR", "Idioma", "userid", and with an operator's tax
// number "Partner" (the chosen partner's ID) and "NoVolverAPreguntar".
class TFormConfigConection {
public:
    TFormConfigConection(KCFSessionManager& settings, ICryptoImplementor& cipher, TOptionsContext context);

    // Reads every option, in the dialog's order.
    void load();
    QStringList names() const;
    bool has(const QString& name) const;
    QString value(const QString& name) const;
    // The control that shows NAME (Text for userid, Check for FiltrarAR, Combo for Idioma).
    TConfigControl controlOf(const QString& name) const;
    // What a Combo option offers, in order; its value is the chosen entry's value.
    QList<TOptionChoice> choicesOf(const QString& name) const;
    // Enciphered options: never printed or traced.
    bool isSecret(const QString& name) const;
    // Sets an option as the dialog's control would show it. Clearing the
    // proxy host clears what depends on it; taking the system's proxy clears the host.
    void setValue(const QString& name, const QString& value);

    QList<TExtraItem> extras;

    // Checks every option and asks the dialog's questions first; only then
    // writes the settings in one rewrite of the settings file, the extras
    // file, and a higher user identifier through RAISEUSERID. Answers the
    // message of the check that failed (nothing written), or empty.
    QString save(IOperator& op, const std::function<bool(qint64)>& raiseUserId);

    // The proxy record (host, port, authentication, user, password, SOCKS,
    // version) as the start-up and the transceiver read it.
    QStringList proxyRecord() const;

private:
    TFBaseConfig* frameOf(const QString& name);
    const TFBaseConfig* frameOf(const QString& name) const;
    QString nameIn(const TFBaseConfig& frame, const TConfigControl& control) const;
    QString validate() const;

    KCFSessionManager& m_settings;
    ICryptoImplementor& m_cipher;
    TOptionsContext m_context;
    QList<TFBaseConfig> m_frames;  // in load order
    QString m_userId;
    QString m_filter;         // "1" or "0"
    QString m_language;       // "Español" or "Català"
    TXMLPARTNERS m_partners;  // the local list, never fetched here
    QString m_partner;        // the chosen partner's ID
    QString m_askPartner;     // "1": ask again
};

}  // namespace tessaly
