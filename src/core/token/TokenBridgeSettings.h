#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace tessaly {

class ICFSessionManager;

// How this workstation reaches its tokens (section PKCS11 of configuracion.xml):
//   module        the PKCS#11 module; the system's p11-kit proxy by default
//   kind1, kind2 … "model=kind": device kind 0 to 4 of a token model
//   mount1, mount2 … "serial=path": where a token's storage is mounted
struct TokenBridgeSettings {
    QString module;
    QHash<QString, int> kinds;
    QHash<QString, QString> mounts;

    static TokenBridgeSettings read(ICFSessionManager* settings);
};

}  // namespace tessaly
