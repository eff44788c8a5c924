#include "core/dossier/DocumentLimits.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(DocumentLimits, SizesInRoundedKilobytes) {
    struct Case {
        qint64 bytes;
        bool unsignedPasses;
        bool signedPasses;
    };
    const Case cases[] = {
        {1811967, true, true},    // 1769.5 KB less a byte: 1769
        {1811968, false, true},   // 1769.5 KB rounds up to 1770
        {1812480, false, true},   // 1770 KB: too big unsigned, fine signed
        {1873407, false, true},   // 1829 KB
        {1873408, false, false},  // 1830 KB: too big even signed
    };
    for (const Case& row : cases) {
        EXPECT_EQ(documentlimits::withinSize(row.bytes, false), row.unsignedPasses) << row.bytes << " unsigned";
        EXPECT_EQ(documentlimits::withinSize(row.bytes, true), row.signedPasses) << row.bytes << " signed";
    }
}

TEST(DocumentLimits, NamesAndPaths) {
    const QString name80 = QString(76, QLatin1Char('a')) + QStringLiteral(".pdf");
    EXPECT_TRUE(documentlimits::withinNameLimits(QStringLiteral("/tmp/") + name80));
    EXPECT_FALSE(documentlimits::withinNameLimits(QStringLiteral("/tmp/b") + name80)) << "81 characters";
    const QString path251 = QStringLiteral("/") + QString(244, QLatin1Char('d')) + QStringLiteral("/a.pdf");
    ASSERT_EQ(path251.size(), 251);
    EXPECT_FALSE(documentlimits::withinNameLimits(path251));
    EXPECT_TRUE(documentlimits::withinNameLimits(path251.mid(1)));
    EXPECT_EQ(documentlimits::sizeMessage(), QStringLiteral("La imagen es demasiado grande para su posterior envio al "
                                                            "servidor\r\nEl tamaño máximo permitido es de 1800 KB"));
    EXPECT_EQ(documentlimits::nameMessage(),
              QStringLiteral("El nombre del fichero es demasiado largo\n\rEl máximo permitido es de 80 caracteres "
                             "para el nombre del fichero\n\ry de 250 para la ruta completa del archivo"));
}

}  // namespace
}  // namespace tessaly
