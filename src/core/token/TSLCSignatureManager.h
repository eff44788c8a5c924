#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessaly {

class ITokenBridge;
class TTkCert;

// Result codes of the crypto platform and their texts for the operator.
QString ConvertSLCResponse(int code);

// Signs files with the token bridge.
class TSLCSignatureManager {
public:
    explicit TSLCSignatureManager(ITokenBridge& bridge) : m_bridge(bridge) {}

    // Signs SOURCE into DESTINATION with CERTIFICATE; PASSWORD is the token
    // PIN for this signature, empty in an open token session. 0 on success, 4 when the destination folder
    // cannot be made, 6 when the bridge did not answer the destination path.
    int Signed(const QString& source, const QString& destination, const QString& password, const TTkCert& certificate);
    int ARSignedAdvance(const QString& source, const QString& destination, const QString& password,
                        const TTkCert& certificate) {
        return Signed(source, destination, password, certificate);
    }
    int addSignature() { return 0; }

    // Checks a signature written by Signed and gives back the enclosed
    // document; with a CA file the signer's chain is checked up to it.
    std::optional<QByteArray> Verify(const QString& signaturePath, const QString& caFile,
                                     QString* error = nullptr) const;

    ITokenBridge& bridge() const { return m_bridge; }

    // The bridge's answer of the last signature (the destination or an error text).
    QString lastAnswer() const { return m_lastAnswer; }

private:
    ITokenBridge& m_bridge;
    QString m_lastAnswer;
};

}  // namespace tessaly
