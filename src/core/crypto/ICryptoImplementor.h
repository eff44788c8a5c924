#pragma once

#include <QString>

namespace tessaly {

// The cipher front handed to the settings store, the data module and the
// windows: scrambling of single values and of files.
class ICryptoImplementor {
public:
    virtual ~ICryptoImplementor() = default;

    virtual QString CryptString(const QString& text) = 0;
    virtual QString DeCryptString(const QString& text) = 0;
    // Scrambles PATH into PATH + "c".
    virtual bool CryptFile(const QString& path) = 0;
    // Unscrambles PATH into PATH without its last character.
    virtual bool DeCryptFile(const QString& path) = 0;
    virtual bool CryptFile_2(const QString& source, const QString& target) = 0;
    virtual bool DeCryptFile_2(const QString& source, const QString& target) = 0;
    virtual void SetEncryptionMode(quint8 mode) = 0;
    virtual quint8 GetEncryptionMode() const = 0;
};

}  // namespace tessaly
