/*
 * Checks measuring and joining PDFs against fixture files, taking the page count of the joined
 * output as evidence. The failure case at the end reuses that output, so the first join has to
 * succeed before the second is tried.
 */
#include "render/PdfFiles.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

const QString kFixtures = QStringLiteral(TESSALY_FIXTURES_DIR "/pdfform");

TEST(PdfFilesTest, PagesAreMeasuredAndJoinedInOrder) {
    QTemporaryDir dir;
    EXPECT_EQ(pdffiles::pageSizes(kFixtures + QStringLiteral("/base2.pdf")),
              (QList<QSizeF>{QSizeF(595, 842), QSizeF(595, 842)}));
    const QString joined = dir.filePath(QStringLiteral("joined.pdf"));
    ASSERT_TRUE(
        pdffiles::join({kFixtures + QStringLiteral("/base2.pdf"), kFixtures + QStringLiteral("/base1.pdf")}, joined));
    EXPECT_EQ(pdffiles::pageSizes(joined).size(), 3);

    // What is not a PDF gives no pages, and an output that fails keeps the old file.
    QFile notPdf(dir.filePath(QStringLiteral("texto.pdf")));
    ASSERT_TRUE(notPdf.open(QIODevice::WriteOnly));
    notPdf.write("no soy un PDF");
    // Closing flushes the text to disk before it is read by name.
    notPdf.close();
    EXPECT_TRUE(pdffiles::pageSizes(notPdf.fileName()).isEmpty());
    EXPECT_FALSE(pdffiles::join({kFixtures + QStringLiteral("/base1.pdf"), notPdf.fileName()}, joined));
    // Still the three pages of the first join, although base1 on its own could be read.
    EXPECT_EQ(pdffiles::pageSizes(joined).size(), 3);
}

}  // namespace
}  // namespace tessaly
