#pragma once

#include "core/app/Workstation.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tessaly::test {

// A throw-away workstation folder with its extended.properties.
class TempWorkstation {
public:
    static inline const QString kPassPhrase = QStringLiteral("frase-de-prueba");

    explicit TempWorkstation(bool withProperties = true);

    QString path(const QString& name = QString()) const;
    Workstation workstation() const { return Workstation(m_dir.path()); }

    void writePlain(const QString& name, const QByteArray& content) const;
    // Enciphers CONTENT with the workstation's pass phrase into NAME.
    void writeEnciphered(const QString& name, const QByteArray& content) const;
    QByteArray readPlain(const QString& name) const;
    QByteArray readDeciphered(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

}  // namespace tessaly::test
