#pragma once

#include <QString>

namespace tessaly {

enum TSubProtocols { spHTTP, spFTP, spLDAP, spMAILTO, spHTTPS };

// Splits a URL into sub-protocol, host (a port stays part of it) and the rest.
class TURL {
public:
    explicit TURL(const QString& url = QString()) { SetAbsoluteURLPath(url); }

    void SetAbsoluteURLPath(const QString& url);

    TSubProtocols getSubProtocol() const { return FSubProtocol; }
    QString getHost() const { return FHost; }
    QString getCGICommand() const { return FCGICommand; }
    QString absoluteURLPath() const { return FAbsoluteURLPath; }

private:
    void breakFQN();

    TSubProtocols FSubProtocol = spHTTP;
    QString FHost;
    QString FCGICommand;
    QString FAbsoluteURLPath;
};

}  // namespace tessaly
