#include "core/update/TValidateHash.h"

#include "core/crypto/Hashes.h"
#include "core/shared/Trace.h"

#include <QBuffer>
#include <QFileInfo>

namespace tessaly {
namespace {

// A hash list is a small text: a larger answer is not one.
constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;

QString bareName(const QString& path) {
    return QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

}  // namespace

TValidateHash::TValidateHash(TUpdateGet get) : m_get(std::move(get)) {}

void TValidateHash::init(const QString& address) {
    FURLHash = address;
    FHashes.clear();
    m_digests.clear();
    fErrorDescargando = false;
    const TGetAnswer answer = m_get ? m_get(address, kMaxListBytes, {}) : TGetAnswer{};
    if (!answer.ok()) {
        fErrorDescargando = true;
        trace(QStringLiteral("hash list %1 not loaded (%2)").arg(address).arg(answer.resultCode));
        return;
    }
    for (QString line : QString::fromLatin1(answer.body).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty()) continue;
        FHashes.append(line);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) continue;
        const QString name = line.left(equals).toLower();
        // As a name=value list answers: the first line of a name holds.
        if (!m_digests.contains(name)) m_digests.insert(name, line.mid(equals + 1));
    }
}

std::optional<QString> TValidateHash::listedDigest(const QString& name) const {
    const auto found = m_digests.constFind(bareName(name).toLower());
    if (found == m_digests.constEnd()) return std::nullopt;
    return *found;
}

bool TValidateHash::chekFile(const QString& filePath, const QString& digest) const {
    if (fErrorDescargando || !QFileInfo::exists(filePath)) return true;
    const QString computed = digest.isEmpty() ? generateHash(filePath) : digest;
    return !computed.isEmpty() && listedDigest(filePath) == computed;
}

bool TValidateHash::chekStream(const QByteArray& bytes, const QString& path, const QString& digest) const {
    if (fErrorDescargando) return false;
    QString computed = digest;
    if (computed.isEmpty()) {
        QBuffer stream;
        stream.setData(bytes);
        if (!stream.open(QIODevice::ReadOnly)) return false;
        computed = generateHash(stream);
    }
    return !computed.isEmpty() && listedDigest(path) == computed;
}

TValidateCorvex::TValidateCorvex(TUpdateGet get, QString webServer)
    : TValidateHash(std::move(get)), m_webServer(std::move(webServer)) {}

void TValidateCorvex::init() {
    TValidateHash::init(m_webServer + QLatin1String(kListPath));
}

}  // namespace tessaly
