/*
 * Checks how a URL is cut into protocol, host and command while the whole text stays available
 * unchanged.
 */
#include "core/settings/TURL.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(TURL, SplitsSchemeHostAndCommand) {
    struct Case {
        QString url;
        TSubProtocols protocol;
        QString host;
        QString command;
    };
    const Case cases[] = {
        {QStringLiteral("HTTPS://ra.velor.es/ra/registryrequest"), spHTTPS, QStringLiteral("ra.velor.es"),
         QStringLiteral("ra/registryrequest")},
        {QStringLiteral("http://host:8080/a/b?c=d"), spHTTP, QStringLiteral("host:8080"), QStringLiteral("a/b?c=d")},
        {QStringLiteral("https://solo-host"), spHTTPS, QString(), QStringLiteral("solo-host")},
    };
    for (const Case& c : cases) {
        const TURL url(c.url);
        EXPECT_EQ(url.getSubProtocol(), c.protocol) << c.url.toStdString();
        EXPECT_EQ(url.getHost(), c.host) << c.url.toStdString();
        EXPECT_EQ(url.getCGICommand(), c.command) << c.url.toStdString();
        EXPECT_EQ(url.absoluteURLPath(), c.url);
    }
}

TEST(TURL, OtherSchemesKeepThePreviousProtocol) {
    TURL url(QStringLiteral("https://a/b"));
    url.SetAbsoluteURLPath(QStringLiteral("ftp://files.velor.es/pub"));
    EXPECT_EQ(url.getSubProtocol(), spHTTPS);
    EXPECT_EQ(url.getHost(), QStringLiteral("ftp:"));
    EXPECT_EQ(url.getCGICommand(), QStringLiteral("/files.velor.es/pub"));
}

}  // namespace
}  // namespace tessaly
