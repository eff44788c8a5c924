#pragma once

#include <QString>

namespace tessaly {

class SqlCipherDatabase;

enum TTipoUsoCertificado { tuAutentificacion, tuFirma, tuCifrado };
enum TTipoEp { tepAlto, tepMedio };
enum TTipoSSLoSede { tsslBasico, tsslEV, tsslDV, tsslOV, tsedeMedio, tsedeAlto, tsedeMedioEV, tsedeAltoEV };

// The policy data of tipocert for the request assembly: policy OID with the
// arc of the variant, documents address and user notice, per usage. The _ES
// columns serve Spain, the _EC columns every other country.
class CertificatePolicies {
public:
    CertificatePolicies(SqlCipherDatabase& database, QString isoCountry);

    // KEYALGORITHM and KEYLENGTH are the current dossier's KEY_Algorithm and KEY_KeyLength.
    QString GetPoliticaTipoCertificado(const QString& certificateType, TTipoUsoCertificado usage, TTipoEp epKind,
                                       TTipoSSLoSede sslOrSeatKind, bool withoutArc, const QString& keyAlgorithm,
                                       const QString& keyLength) const;
    QString GetURLTipoCertificado(const QString& certificateType, TTipoUsoCertificado usage, TTipoEp epKind) const;
    QString GetUserNoticeTipoCertificado(const QString& certificateType, TTipoUsoCertificado usage, TTipoEp epKind,
                                         TTipoSSLoSede sslKind) const;

private:
    QString column(const QString& code, const QString& prefix, TTipoUsoCertificado usage) const;

    SqlCipherDatabase& m_db;
    QString m_countrySuffix;
};

}  // namespace tessaly
