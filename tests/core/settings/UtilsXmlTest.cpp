/*
 * Checks the small path language used to find and create elements in an XML tree. A path is a
 * chain of names joined by dots, starting with the root, and a step may carry a criterion in
 * parentheses. The tests share one tree, rebuilt for each of them, and cover lookup, counting,
 * creation and the attribute and sibling helpers.
 */
#include "core/settings/utilsxml.h"
#include "support/QtPrinters.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

using namespace utilsxml;

class UtilsXmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running on an empty tree.
        ASSERT_TRUE(document.setContent(
            QStringLiteral("<ROOT>"
                           "<perfil tipo='PF'><nombre>Fisica</nombre></perfil>"
                           "<perfil tipo='PJ'><nombre>Juridica</nombre><dominio>velor.es</dominio></perfil>"
                           "<perfil tipo='PJ'><nombre>Segunda</nombre></perfil>"
                           "<pais>ES</pais>"
                           "</ROOT>")));
        root = document.documentElement();
    }
    QString valueAt(const QString& path, int ordinal = 1) { return GetNodeValue(searchValue(root, path, ordinal)); }

    QDomDocument document;
    QDomElement root;
};

TEST_F(UtilsXmlTest, CriteriaSelectTheElement) {
    // "?tipo=pj" compares an attribute, "nombre=segunda" a child element and "=es" the element's
    // own text, all without regard to case. Two elements have tipo PJ, and the first one wins.
    EXPECT_EQ(valueAt(QStringLiteral("root.perfil(?tipo=pj).nombre")), QStringLiteral("Juridica"));
    EXPECT_EQ(valueAt(QStringLiteral("ROOT.PERFIL(?TIPO=PF).NOMBRE")), QStringLiteral("Fisica"));
    EXPECT_EQ(valueAt(QStringLiteral("root.perfil(nombre=segunda).nombre")), QStringLiteral("Segunda"));
    // A dot separates steps, so one inside a value has to be written as "&punto;".
    EXPECT_EQ(valueAt(QStringLiteral("root.perfil(dominio=velor&punto;es).nombre")), QStringLiteral("Juridica"));
    EXPECT_EQ(valueAt(QStringLiteral("root.pais(=es)")), QStringLiteral("ES"));
    EXPECT_TRUE(searchValue(root, QStringLiteral("root.pais(=ec)")).isNull());
    EXPECT_TRUE(searchValue(root, QStringLiteral("root.perfil(?tipo=xx)")).isNull());
}

TEST_F(UtilsXmlTest, OrdinalCountsMatchesOfTheLastStep) {
    EXPECT_EQ(valueAt(QStringLiteral("root.perfil"), 1), QStringLiteral("<nombre>Fisica</nombre>"));
    EXPECT_EQ(valueAt(QStringLiteral("root.perfil"), 2),
              QStringLiteral("<nombre>Juridica</nombre><dominio>velor.es</dominio>"));
    // Ordinals start at 1 and the tree holds three perfil elements, so 4 is past the end and gives
    // a null element.
    EXPECT_TRUE(searchValue(root, QStringLiteral("root.perfil"), 4).isNull());
}

TEST_F(UtilsXmlTest, CreationBuildsTheMissingChain) {
    QDomElement created = searchOrCreate(root, QStringLiteral("ROOT.Nueva.Clave"));
    EXPECT_EQ(created.tagName(), QStringLiteral("clave"));
    EXPECT_EQ(created.parentNode().toElement().tagName(), QStringLiteral("nueva"));
    // Equality of two QDomElement objects means the same node, not equal content, so this shows
    // that no second element was made.
    EXPECT_EQ(searchOrCreate(root, QStringLiteral("root.nueva.clave")), created) << "found, not created twice";

    QDomElement chain = createNode(root, QStringLiteral("Uno.Dos.Tres"));
    EXPECT_EQ(chain.tagName(), QStringLiteral("tres"));
    // createNode lower-cases the last name but leaves its parent as written, unlike searchOrCreate
    // above, which gave "nueva".
    EXPECT_EQ(chain.parentNode().toElement().tagName(), QStringLiteral("Dos"));
}

TEST_F(UtilsXmlTest, SmallHelpers) {
    const QDomElement perfil = root.firstChildElement();
    EXPECT_EQ(getAttribute(perfil, QStringLiteral("TIPO")), QStringLiteral("PF"));
    EXPECT_EQ(getAttribute(perfil, QStringLiteral("otro")), QString());
    EXPECT_EQ(getNextSibling(root.lastChildElement(), false, QStringLiteral("x")), QDomElement());
    // With true, a missing sibling is created under the given name; with false, as above, the
    // result is null.
    EXPECT_EQ(getNextSibling(root.lastChildElement(), true, QStringLiteral("x")).tagName(), QStringLiteral("x"));
}

}  // namespace
}  // namespace tessaly
