#pragma once

#include "core/update/UpdateGet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

// A hash list the authority publishes: one "NAME=DIGEST" line a file, the
// bare file name looked up without regard to case, the digest (128 upper-case
// hexadecimal digits of generateHash) compared exactly.
class TValidateHash {
public:
    explicit TValidateHash(TUpdateGet get);
    virtual ~TValidateHash() = default;

    // Loads the list at ADDRESS; fErrorDescargando tells whether it failed.
    void init(const QString& address);

    // Whether FILEPATH needs no update: true when the list did not load, when
    // the file does not exist, or when its digest (DIGEST, or computed) is the
    // list's. Only the update check asks this.
    bool chekFile(const QString& filePath, const QString& digest = QString()) const;
    // Whether BYTES are the file the list names PATH's bare name for. Fails
    // closed: false when the list did not load or has no such line.
    bool chekStream(const QByteArray& bytes, const QString& path, const QString& digest = QString()) const;
    // The list's digest for NAME's bare name.
    std::optional<QString> listedDigest(const QString& name) const;

    QString FURLHash;
    QStringList FHashes;
    bool fErrorDescargando = false;

private:
    TUpdateGet m_get;
    QHash<QString, QString> m_digests;  // by lower-case bare name
};

// The companion program's list on the authority's web server.
class TValidateCorvex : public TValidateHash {
public:
    static constexpr const char* kListPath = "/security/recursos/hash/real/asistentecertificado.hsh";
    TValidateCorvex(TUpdateGet get, QString webServer);
    void init();

private:
    QString m_webServer;
};

}  // namespace tessaly
