#pragma once

#include "core/issuing/RequestPackage.h"

#include <QTemporaryDir>

namespace tessaly {

class TCertificateAR;

// Signs documents with the operator's RA certificate on the token, through
// the signature manager as every signature of the program. The bridge signs
// files: each document passes through a private work folder (mode 0700, gone
// with the signer), never through predictable names in a shared folder.
class TokenDocumentSigner : public IDocumentSigner {
public:
    TokenDocumentSigner(TCertificateAR& certificate, QString pin);
    ~TokenDocumentSigner() override;

    std::optional<QByteArray> sign(const QByteArray& document, QString* error) override;

private:
    TCertificateAR& m_certificate;
    QString m_pin;
    QTemporaryDir m_work;
    int m_count = 0;
};

}  // namespace tessaly
