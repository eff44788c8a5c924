/*
 * Checks how a configuration frame translates between the text kept in the settings and the text a
 * control shows. One test feeds stored texts to shownFrom for each kind of control. The other puts
 * plain values into a frame and inspects the writes it hands back, where a value may be enciphered
 * or base64 encoded according to the flags of its control.
 */
#include "core/crypto/KCFCryptomanager.h"
#include "core/settings/TFBaseConfig.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Each kind of control reads a stored text as the dialog shows it.
TEST(TFBaseConfigTest, StoredTextsReadAsTheirControlsShowThem) {
    TConfigControl box{QStringLiteral("box"), QStringLiteral("box"), TConfigKind::Check};
    TConfigControl oldBox = box;
    // Set on the copy only, so the same stored "*" can be tried with and without the flag.
    oldBox.starTicks = true;
    const TConfigControl spin{QStringLiteral("spin"), QStringLiteral("spin"), TConfigKind::Spin};
    const TConfigControl index{QStringLiteral("index"), QStringLiteral("index"), TConfigKind::Index};
    TConfigControl combo{QStringLiteral("combo"), QStringLiteral("combo"), TConfigKind::Combo};
    // "4" and "4a" sit side by side so that a match on the beginning of an entry would be noticed.
    combo.items = {QStringLiteral(" "), QStringLiteral("4"), QStringLiteral("4a"), QStringLiteral("5")};
    struct Case {
        // A reference, so the controls above must outlive the table.
        const TConfigControl& control;
        const char* stored;
        const char* shown;
        const char* why;
    };
    const Case cases[] = {
        {box, "1", "1", "a box is ticked by exactly 1"},
        {box, "True", "0", "anything else leaves it clear"},
        {box, "*", "0", "a star only where older files wrote one"},
        {oldBox, "*", "1", "the proxy record of older versions"},
        {box, "", "0", "empty"},
        {spin, "", "0", "an empty spin box is 0"},
        {spin, "12", "12", "a number"},
        {index, "", "-1", "an empty choice is none"},
        {index, "dos", "-1", "a text that is no number is none"},
        {index, "2", "2", "a position"},
        {combo, "4a", "4a", "an entry's text"},
        {combo, "6", "", "no entry matches"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFBaseConfig::shownFrom(c.control, QString::fromLatin1(c.stored)), QLatin1String(c.shown)) << c.why;
}

TEST(TFBaseConfigTest, EncipheredAndEncodedValuesAreStoredSoAndShownPlain) {
    TConfigControl password{QStringLiteral("password"), QStringLiteral("password")};
    password.enciphered = true;
    TConfigControl reply{QStringLiteral("respuesta"), QStringLiteral("respuesta")};
    reply.base64 = true;
    TFBaseConfig frame(QStringLiteral("_7\\Imports"), {password, reply});
    KCFCryptomanager cipher;
    frame.setValue(QStringLiteral("password"), QStringLiteral("clave secreta"));
    frame.setValue(QStringLiteral("respuesta"), QStringLiteral("Recibido, gracias.\nUn saludo"));
    const QList<TSettingWrite> writes = frame.getValues(cipher);
    // Fatal on purpose: the lines below index both writes, which come in the order the controls
    // were given.
    ASSERT_EQ(writes.size(), 2);
    EXPECT_NE(writes[0].value, QStringLiteral("clave secreta"));
    // The enciphered text is not compared with a fixed one; it must differ from the plain value
    // and decipher back to it.
    EXPECT_EQ(cipher.DeCryptString(writes[0].value), QStringLiteral("clave secreta"));
    EXPECT_EQ(writes[1].value, QStringLiteral("UmVjaWJpZG8sIGdyYWNpYXMuClVuIHNhbHVkbw=="));
    EXPECT_EQ(writes[1].section, QStringLiteral("_7\\Imports"));
}

}  // namespace
}  // namespace tessaly
