#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tessaly {

// Asks an SNTP server ("host" or "host:port", port 123 by default) for the time.
// Empty when the server cannot be reached or answers nonsense within the time-out.
std::optional<QDateTime> querySntp(const QString& server, int timeoutMs);

// The current local date-time from the network time service, with PBOLERROR
// false; on any failure the computer's own clock with PBOLERROR true.
QDateTime GetFechaROA(bool& failed, const QString& timeServer);

}  // namespace tessaly
