/*
 * Implements the cipher front with one scrambler type for strings and files alike, the file
 * operations sharing a private routine that is told the direction.
 */
#pragma once

#include "core/crypto/ICryptoImplementor.h"

namespace tessaly {

class KCFCryptomanager : public ICryptoImplementor {
public:
    QString CryptString(const QString& text) override;
    QString DeCryptString(const QString& text) override;
    bool CryptFile(const QString& path) override;
    bool DeCryptFile(const QString& path) override;
    bool CryptFile_2(const QString& source, const QString& target) override;
    bool DeCryptFile_2(const QString& source, const QString& target) override;
    void SetEncryptionMode(quint8 mode) override { FEncryptionMode = mode; }
    quint8 GetEncryptionMode() const override { return FEncryptionMode; }

private:
    enum class Direction { Scramble, Unscramble };
    bool transformFile(const QString& source, const QString& target, Direction direction);

    // Kept for callers that set it; no operation depends on it.
    quint8 FEncryptionMode = 0;
    // Type 2 includes tab, carriage return and line feed in its alphabet, so they survive a round
    // trip. Its modulus is 195 against 192 for type 1, so values scrambled under one type do not
    // read back under the other.
    int FEncryptionType = 2;
};

}  // namespace tessaly
