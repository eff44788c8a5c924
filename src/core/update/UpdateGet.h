#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace tessaly {

class ICFSessionManager;
class ICryptoImplementor;

// The answer of one GET of the update code. A failed exchange reads as the
// transceiver builds it: the code, and "<ERROR>code</ERROR>" as the body.
struct TGetAnswer {
    int resultCode = 0;
    QString contentType;
    QByteArray body;
    bool ok() const { return resultCode == 200; }
};

using TGetProgress = std::function<void(qint64 position, qint64 maximum)>;
// GETs ADDRESS (HTTPS only), accepting at most MAXBYTES.
using TUpdateGet = std::function<TGetAnswer(const QString& address, qint64 maxBytes, const TGetProgress& progress)>;

// The GET through the workstation's transceiver: its proxy, its CAs, HTTPS only.
TUpdateGet transceiverGet(ICFSessionManager* settings, ICryptoImplementor* cipher);

}  // namespace tessaly
