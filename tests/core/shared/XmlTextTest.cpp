/*
 * Checks the limits parseXml puts on depth and size, and that malformed text is refused as well.
 * Each case gives the bytes, the expected verdict and a word the error must contain, so that a
 * refusal for the wrong reason fails too.
 */
#include "core/shared/XmlText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Repeats the opening tags and then the closing ones, so depth 2 gives <a><a></a></a>.
QByteArray nested(int depth, const QByteArray& declaration = {}) {
    return declaration + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

TEST(XmlText, DocumentsDeeperOrLargerThanAnyRealOneAreRefused) {
    const QByteArray western = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";
    const struct {
        const char* what;
        QByteArray bytes;
        bool accepted;
        const char* reason;
    } cases[] = {
        {"ordinary nesting", nested(kMaxXmlDepth), true, ""},
        {"200,000 levels", nested(200000), false, "deeper"},
        {"200,000 levels declared windows-1252", nested(200000, western), false, "deeper"},
        {"one level too many", nested(kMaxXmlDepth + 1), false, "deeper"},
        {"larger than the limit", "<a>" + QByteArray(kMaxXmlBytes, 'x') + "</a>", false, "larger"},
        {"not well formed", "<a><b></a>", false, "line"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, since the last check expects a refused text to leave the document
        // null.
        QDomDocument document;
        QString error;
        EXPECT_EQ(parseXml(c.bytes, document, &error), c.accepted) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.what << ": " << error.toStdString();
        EXPECT_EQ(document.isNull(), !c.accepted) << c.what;
    }
}

}  // namespace
}  // namespace tessaly
