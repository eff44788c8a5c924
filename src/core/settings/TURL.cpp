/*
 * Cuts a URL at the first slash after an HTTP or HTTPS prefix, which is matched without regard to
 * case; SetAbsoluteURLPath repeats the split for each new address.
 */
#include "core/settings/TURL.h"

namespace tessaly {

void TURL::SetAbsoluteURLPath(const QString& url) {
    FAbsoluteURLPath = url;
    breakFQN();
}

void TURL::breakFQN() {
    const QString& url = FAbsoluteURLPath;
    qsizetype hostStart = 0;
    if (url.left(7).toUpper() == QLatin1String("HTTP://")) {
        FSubProtocol = spHTTP;
        hostStart = 7;
    } else if (url.left(8).toUpper() == QLatin1String("HTTPS://")) {
        FSubProtocol = spHTTPS;
        hostStart = 8;
    }
    const qsizetype slash = url.indexOf(QLatin1Char('/'), hostStart);
    // With no slash, the text after the prefix becomes the command and the host is empty.
    if (slash < 0) {
        FHost.clear();
        FCGICommand = url.mid(hostStart);
    } else {
        FHost = url.mid(hostStart, slash - hostStart);
        FCGICommand = url.mid(slash + 1);
    }
}

}  // namespace tessaly
