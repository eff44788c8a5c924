/*
 * Pins down how request documents are put together, written out and read back. Elements are
 * reached from the root through calls that create what is missing or through calls that just look,
 * and the difference matters because the order of first contact becomes the order in the XML. The
 * tests cover that order, lists of equally named elements, and the escaping and declaration of the
 * final bytes.
 */
#include "core/request/XmlNode.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(XmlNode, ChildrenStandInFirstTouchOrderAndReadersFollowTheirValueForms) {
    RequestDocument document = RequestDocument::NewApplicationForm();
    XmlNode form = document.root();
    form.setFlag(QStringLiteral("qualified"), false);
    form.setFlag(QStringLiteral("exportable"), true);
    form.setFlag(QStringLiteral("qualified"), true);  // a second write keeps the attribute's place
    form.setAttribute(QStringLiteral("odd"), QStringLiteral("true"));
    XmlNode applicant = form.child(QStringLiteral("Applicant"));
    // The second call for "key" further down returns this same element, so Algorithm joins
    // KeyLength and key keeps its place ahead of policyinfos.
    applicant.child(QStringLiteral("key")).set(QStringLiteral("KeyLength"), QStringLiteral("2048"));
    applicant.child(QStringLiteral("policyinfos"));  // only read: present and empty
    applicant.child(QStringLiteral("key")).set(QStringLiteral("Algorithm"), QStringLiteral("SHA256"));
    XmlNode critical = applicant.child(QStringLiteral("Critical"));
    critical.setText(QStringLiteral("TRUE"));

    EXPECT_EQ(form.attributes(),
              (QList<QPair<QString, QString>>{{"qualified", "1"}, {"exportable", "1"}, {"odd", "true"}}));
    EXPECT_TRUE(form.flag(QStringLiteral("qualified")));
    EXPECT_FALSE(form.flag(QStringLiteral("odd"))) << "flag01 is true only for \"1\"";
    EXPECT_FALSE(form.flag(QStringLiteral("absent")));
    EXPECT_TRUE(critical.trueFalse()) << "truefalse reads without regard to case";
    QStringList names;
    for (const XmlNode& child : applicant.children()) names.append(child.name());
    EXPECT_EQ(names, (QStringList{"key", "policyinfos", "Critical"}));
    EXPECT_TRUE(applicant.find(QStringLiteral("Leyends")).isNull()) << "find never creates";
    // Still three, so the failed search left no empty Leyends behind.
    EXPECT_EQ(applicant.children().size(), 3);
}

TEST(XmlNode, ListsAddInsertRemoveAndRepeatTexts) {
    RequestDocument document = RequestDocument::NewApplicationForm();
    XmlNode names = document.root().child(QStringLiteral("SubjectAlternateNames"));
    XmlNode first = names.add(QStringLiteral("SubjectAlternateName"));
    first.set(QStringLiteral("rfc822Name"), QStringLiteral("a@b.es"));
    // addText appends an element per call, giving three dNSName elements.
    for (const char* host : {"uno.es", "dos.es", "tres.es"})
        first.addText(QStringLiteral("dNSName"), QLatin1String(host));
    names.add(QStringLiteral("SubjectAlternateName")).set(QStringLiteral("rfc822Name"), QStringLiteral("last"));
    // Indexes start at 0, so this goes between the first name and "last", which moves from 1 to 2.
    // Removing index 1 below brings it back to 1.
    names.insert(QStringLiteral("SubjectAlternateName"), 1).set(QStringLiteral("rfc822Name"), QStringLiteral("middle"));

    EXPECT_EQ(first.texts(QStringLiteral("dNSName")), (QStringList{"uno.es", "dos.es", "tres.es"}));
    ASSERT_EQ(names.count(QStringLiteral("SubjectAlternateName")), 3);
    const auto mail = [&names](int i) {
        return names.item(QStringLiteral("SubjectAlternateName"), i).find(QStringLiteral("rfc822Name")).text();
    };
    EXPECT_EQ(mail(1), QStringLiteral("middle"));
    EXPECT_EQ(mail(2), QStringLiteral("last"));
    names.remove(QStringLiteral("SubjectAlternateName"), 1);
    EXPECT_EQ(mail(1), QStringLiteral("last"));
    EXPECT_TRUE(names.item(QStringLiteral("SubjectAlternateName"), 1).find(QStringLiteral("dNSName")).isNull())
        << "no web address, no dNSName";
    names.clear(QStringLiteral("SubjectAlternateName"));
    EXPECT_EQ(names.count(QStringLiteral("SubjectAlternateName")), 0);
}

TEST(XmlNode, DocumentsSerialiseWithTheirDeclarationAndReadBack) {
    RequestDocument document = RequestDocument::NewApplicationLeyends();
    // Until an encoding is set the declaration carries none.
    EXPECT_TRUE(document.toBytes().startsWith("<?xml version=\"1.0\"?>"));
    document.setEncoding(QStringLiteral("UTF-8"));
    // The node refers to the element inside the document and is no copy: the text set through it
    // shows up in document.toBytes().
    XmlNode leyend = document.root()
                         .child(QStringLiteral("Applicant"))
                         .child(QStringLiteral("Leyends"))
                         .add(QStringLiteral("Leyend"));
    leyend.set(QStringLiteral("LeyendValue"), QStringLiteral("Peña <br/> & \"año\""));
    const QByteArray bytes = document.toBytes();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ApplicationLeyendsForm>"));
    // The literal is split after \xb1 because a hex escape takes in all the hex digits that
    // follow, and the "a" of Peña is one. The check ends before the quotation marks, whose
    // escaping it leaves open.
    EXPECT_TRUE(
        bytes.contains("Pe\xc3\xb1"
                       "a &lt;br/&gt; &amp;"))
        << bytes.constData();

    const RequestDocument read = RequestDocument::fromBytes(bytes);
    EXPECT_EQ(read.encoding(), QStringLiteral("UTF-8"));
    EXPECT_EQ(read.root()
                  .find(QStringLiteral("Applicant"))
                  .find(QStringLiteral("Leyends"))
                  .item(QStringLiteral("Leyend"), 0)
                  .find(QStringLiteral("LeyendValue"))
                  .text(),
              QStringLiteral("Peña <br/> & \"año\""));
    // Writing the parsed document again has to give the same bytes, declaration and line breaks
    // included.
    EXPECT_EQ(read.toBytes(), bytes);
    // The inner element is not closed, so the text is not well-formed and reading throws instead
    // of returning a partial tree.
    EXPECT_THROW(RequestDocument::fromBytes("<a><b></a>"), std::runtime_error);
}

}  // namespace
}  // namespace tessaly
