/*
 * Takes one AuthorityNotices object from failed reads to a good one and watches the stored
 * NEWS/LASTDATE value. A fake fetch answers from a map and records each address asked for. The
 * stages build on each other, each adding or replacing one served document, so their order
 * matters.
 */
#include "core/app/AuthorityNotices.h"
#include "core/settings/KCFSessionManager.h"
#include "support/QtPrinters.h"
#include "support/TempWorkstation.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

const QString kFolder = QStringLiteral("https://ca.example/avisos");
// The notice runs from 1 to 10 December 2026. The test's day, 3 December, lies inside and the
// stored last look, 30 November, before it, so the notice is due once it can be read.
const QByteArray kIndex =
    "<avisos><aviso><inicio>20261201</inicio><final>20261210</final><page>aviso1.html</page></aviso></avisos>";

TEST(AuthorityNoticesTest, AnIndexOrANoticeThatCannotBeReadKeepsTheLastLook) {
    test::TempWorkstation ws;
    const auto settings = ws.workstation().openSettings(test::TempWorkstation::kPassPhrase);
    settings->SetSessionValue(QStringLiteral("NEWS"), QStringLiteral("LASTDATE"), QStringLiteral("30/11/2026"));
    QMap<QString, QByteArray> served;
    QStringList asked;
    // Captured by reference, so documents added to the map later are seen by the same object. An
    // address not in the map plays a failed request.
    const auto fetch = [&](const QString& address) -> std::optional<QByteArray> {
        asked.append(address);
        if (!served.contains(address)) return std::nullopt;
        return served.value(address);
    };
    const QDate today(2026, 12, 3);
    AuthorityNotices notices(*settings, kFolder, fetch, today);
    const auto lastLook = [&] {
        return settings->GetSessionValue(QStringLiteral("NEWS"), QStringLiteral("LASTDATE"), QString());
    };

    // Cutting 12 characters removes the 9 of the closing avisos tag and the last 3 of the closing
    // aviso tag, which leaves malformed XML.
    served.insert(kFolder + QStringLiteral("/aviso_arm.xml"), kIndex.left(kIndex.size() - 12));
    EXPECT_FALSE(notices.notice(today, true)) << "a truncated index";
    EXPECT_EQ(lastLook(), QStringLiteral("30/11/2026"));

    served.insert(kFolder + QStringLiteral("/aviso_arm.xml"), kIndex);
    EXPECT_FALSE(notices.notice(today, true)) << "the notice itself cannot be read";
    EXPECT_EQ(lastLook(), QStringLiteral("30/11/2026")) << "so it is shown at the next start";

    served.insert(kFolder + QStringLiteral("/aviso1.html"), "<html>uno</html>");
    const std::optional<TNotice> notice = notices.notice(today, true);
    ASSERT_TRUE(notice);
    // Title and file name carry the day of the look, 3 December, not the notice's first day.
    EXPECT_EQ(notice->title, QStringLiteral("Tessaly  Aviso del 03/12/2026"));
    EXPECT_EQ(notice->saveAsName, QStringLiteral("Aviso_20261203.html"));
    EXPECT_EQ(lastLook(), QStringLiteral("03/12/2026"));

    asked.clear();
    // Four ways out of the folder: a parent path, another host, a subfolder and a local file.
    for (const char* outside : {"../secreto.png", "https://otro.example/a.png", "sub/a.png", "file:///etc/passwd"})
        EXPECT_FALSE(notices.folderResource(QString::fromLatin1(outside))) << outside;
    EXPECT_TRUE(asked.isEmpty()) << "nothing outside the notice folder is asked for";
    // The logo is not served, so the result is ignored; what counts is that exactly this address
    // was requested.
    notices.folderResource(kFolder + QStringLiteral("/logo.png"));
    EXPECT_EQ(asked, QStringList{kFolder + QStringLiteral("/logo.png")});
}

}  // namespace
}  // namespace tessaly
