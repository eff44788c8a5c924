#pragma once

#include <QString>

#include <functional>

namespace tessaly {

class ICFSessionManager;

// The HTTP status an address answers with (0 when it does not answer).
using StatusProbe = std::function<int(const QString& url)>;

// CheckVelorACURLs: the addresses of LISTFILE (one per line; no file, no
// servers) that answer neither 200 nor 302, each tried twice, as lines
// "  - Servidor #N" (N the 0-based line). Trimmed; empty when all answered.
QString CheckVelorACURLs(const QString& listFile, const StatusProbe& probe);
// A GET with the client name "InetURL:/1.0" through the system's proxy, no
// questions asked; "http://" is put in front of an address without a scheme.
// With CAFILE (SSL/cafile) https addresses are checked against it.
StatusProbe httpStatusProbe(const QString& caFile);

// The start's question when servers are unreachable, and the reminder after "Yes".
QString offlineQuestion(const QString& unreachable);
QString offlineReminder();

}  // namespace tessaly
