#pragma once

#include "core/store/RegistrationAuthority.h"
#include "core/token/TSLCSignatureManager.h"

#include <QList>
#include <QPair>
#include <QString>

namespace tessaly {

class ITokenBridge;
class TTokenInfo;
class TTkCert;

// The operator's registration-authority certificate: the operator's identity,
// RA number and locator read from the token's main certificate, the PIN
// check and the signing objects. It is also what the dossier store knows of
// the operator.
class TCertificateAR : public IRegistrationAuthority {
public:
    explicit TCertificateAR(ITokenBridge& bridge);

    // Chooses the token whose main certificate is the operator's, and reads it.
    void SetCertificate(const TTokenInfo& token);
    bool hasCertificate() const { return m_certificate != nullptr; }

    QString getLocalizadorDelAR() const { return m_locator; }
    int getAR() const { return m_number; }
    QString getARRecNivel1() const { return m_level1; }
    QString getARRecNivel2() const { return m_level2; }
    QString getResponsableDictamen() const { return m_officer; }
    QString getNombre() const { return m_name; }
    QString getApellidos() const { return m_firstSurname + QLatin1Char(' ') + m_secondSurname; }
    // Name and surnames, as the support mails name the operator.
    QString fullName() const { return (getNombre() + QLatin1Char(' ') + getApellidos()).simplified(); }
    QString getPrimerApellido() const { return m_firstSurname; }
    QString getSegundoApellido() const { return m_secondSurname; }
    QString getNIF() const { return m_nif; }
    QString getNIFPersona() const { return m_nifPersona; }
    QString getDireccion() const { return m_address; }
    QString getPoblacion() const { return m_town; }
    QString getPais() const { return m_country; }
    QString getTelefono() const { return m_telephone; }
    QString getFax() const { return m_fax; }
    QString getEMail() const { return m_email; }
    QString getTituloProfesional() const { return m_title; }
    QString getCertificateName() const { return m_commonName; }
    QString getRazonSocial() const { return m_companyName; }
    QString issuerKeyIdentifier() const { return m_issuerKeyId; }
    // The main certificate's extension value or subject attribute; empty without a certificate.
    QString getExtensionOID(const QString& oid) const;
    QString getValueOID(const QString& oid) const;
    QString issuerValue(const QString& oid) const;
    QString notAfter() const;

    // The operator's roles, from the extensions 2.999.1.42.2 (ARRN1), .3 (RDE),
    // .4 (ARRN2) and .9 (OAPKI) being present and not blank.
    struct TOperatorRoles {
        bool ARRN1 = false, RDE = false, ARRN2 = false, OAPKI = false;
    };
    TOperatorRoles operatorRoles() const;
    const TTkCert* getCertificate() const { return m_certificate; }
    TSLCSignatureManager& getSignatureManager() { return m_signatures; }

    // Every value as name=value, for the tool and the trace-free diagnostics.
    QList<QPair<QString, QString>> values() const;

    // Logs in to the token with PIN: 0 when the private key opens, 1 for a
    // wrong PIN, 9 when the PIN is locked, 6 otherwise.
    int checkPassword(const QString& pin);

    // Whether the certificate was issued by the retired intermediate
    // authority (its key identifier as hexadecimal, from the settings).
    bool issuedByRetiredIntermediate(const QString& retiredKeyIdentifier) const;
    static QString retiredIntermediateMessage();

    // IRegistrationAuthority: the counter in Corvex.ini on the token's storage.
    int authorityNumber() const override { return m_number; }
    QString locator() const override { return m_locator; }
    qint64 LastIdUser() const override { return GetLastIdUser(); }
    void SetLastIdUser(qint64 code) override;
    qint64 GetLastIdUser() const;
    QString corvexIniPath() const;

private:
    ITokenBridge& m_bridge;
    TSLCSignatureManager m_signatures;
    const TTkCert* m_certificate = nullptr;
    QString m_serial;
    int m_number = -1;
    QString m_locator, m_level1, m_level2, m_officer, m_name, m_firstSurname, m_secondSurname, m_nif, m_nifPersona;
    QString m_address, m_town, m_country, m_telephone, m_fax, m_email, m_title, m_commonName, m_companyName,
        m_issuerKeyId;
    mutable qint64 m_lastId = 0;
};

}  // namespace tessaly
