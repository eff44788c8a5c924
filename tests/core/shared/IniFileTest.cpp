/*
 * Checks how IniFile reads and rewrites ini bytes, by way of a real file in a temporary folder.
 * loaded() writes raw bytes and parses them, and saved() writes the parsed object back to the same
 * path and returns what reached the disk. Comparing bytes rather than strings makes the encoding,
 * the comments and the line ends part of the result.
 */
#include "core/shared/IniFile.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

class IniFileTest : public ::testing::Test {
protected:
    IniFile loaded(const QByteArray& bytes) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return IniFile::load(path);
    }
    QByteArray saved(const IniFile& ini) {
        EXPECT_TRUE(ini.save(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
    // Built from dir, so it has to stay declared after it: members are initialised in declaration
    // order.
    QString path = dir.filePath(QStringLiteral("a.ini"));
};

TEST_F(IniFileTest, ReadsValuesVerbatimWithNamesInAnyCase) {
    // The accented letters are single bytes, \xed for í, as in windows-1252, and must come back as
    // Unicode. The blanks around "No" belong to the value, while the one before the equals sign is
    // not part of the key.
    const IniFile ini = loaded(
        "; captions\r\n[BUTTONS]\r\nbtOk=Aceptar, s\xed\r\nbtNo = No \r\n"
        "[rutas]\r\nexe=C:\\Corvex\\corvex.exe\r\nvac\xedo=\r\n");
    const struct {
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        {"buttons", "BTOK", QStringLiteral("Aceptar, s\u00ed")},
        {"BUTTONS", "btNo", QStringLiteral(" No ")},
        {"Rutas", "exe", QStringLiteral("C:\\Corvex\\corvex.exe")},
        {"rutas", "vac\u00edo", QString()},
        {"rutas", "ausente", QStringLiteral("def")},
        {"otra", "btOk", QStringLiteral("def")},
    };
    // The default "def" tells an absent key from an empty one: "vacío" is there without a value
    // and gives an empty string, "ausente" gives "def".
    for (const auto& c : cases)
        EXPECT_EQ(ini.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("def")), c.expected)
            << c.section << "/" << c.key;
    EXPECT_TRUE(ini.hasSection(QStringLiteral("Buttons")));
    EXPECT_FALSE(ini.contains(QStringLiteral("buttons"), QStringLiteral("captions")));
}

TEST_F(IniFileTest, RewritingKeepsEveryOtherLineAndTheLineEnds) {
    IniFile ini = loaded("; Corvex\r\n[AR]\r\n7=500\r\n\r\n[Rutas]\r\n# ruta\r\nexe=C:\\Corvex\\corvex.exe\r\n");
    ini.setValue(QStringLiteral("ar"), QStringLiteral("7"), QStringLiteral("900"));
    // A new key joins the end of its section's entries, so 8=1 lands before the blank line that
    // precedes [Rutas].
    ini.setValue(QStringLiteral("AR"), QStringLiteral("8"), QStringLiteral("1"));
    ini.setValue(QStringLiteral("Nueva"), QStringLiteral("Clave"), QStringLiteral("\u20ac"));
    EXPECT_EQ(saved(ini), QByteArray("; Corvex\r\n[AR]\r\n7=900\r\n8=1\r\n\r\n[Rutas]\r\n# ruta\r\n"
                                     "exe=C:\\Corvex\\corvex.exe\r\n[Nueva]\r\nClave=\x80\r\n"));

    // Removing a section takes its comment line along, but the blank line above its heading stays.
    ini.removeSection(QStringLiteral("rutas"));
    EXPECT_EQ(saved(ini), QByteArray("; Corvex\r\n[AR]\r\n7=900\r\n8=1\r\n\r\n[Nueva]\r\nClave=\x80\r\n"));

    IniFile unixEnds = loaded("[a]\nk=1\n");
    unixEnds.setValue(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("2"));
    EXPECT_EQ(saved(unixEnds), QByteArray("[a]\nk=2\n"));
}

}  // namespace
}  // namespace tessaly
