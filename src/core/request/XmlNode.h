#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tessaly {

// An element of a request document: attributes in the order they were first
// written, text, child elements in order. The authority reads attribute and
// sibling order, so the tree keeps both exactly as built.
struct XmlElement {
    QString name;
    QList<QPair<QString, QString>> attributes;
    QString text;
    std::vector<std::unique_ptr<XmlElement>> children;
};

// A handle on one element of a request document. Children are reached by
// name and made on first touch, so siblings stand in the order a builder
// first reaches them and an element only read is present and empty. Repeated
// children (list items, repeated texts) are added explicitly. The readers take
// a null handle (what find() answers for a missing child) as an empty element.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(XmlElement* element) : m_element(element) {}

    bool isNull() const { return m_element == nullptr; }
    QString name() const { return m_element ? m_element->name : QString(); }

    // The first child named NAME, appended empty when there is none.
    XmlNode child(const QString& name);
    // The first child named NAME, or a null node; never creates one.
    XmlNode find(const QString& name) const;
    // Every child element, in order.
    QList<XmlNode> children() const;

    QString text() const { return m_element ? m_element->text : QString(); }
    void setText(const QString& text) { m_element->text = text; }
    // Sets the text of the child NAME (made on first touch).
    void set(const QString& name, const QString& text) { child(name).setText(text); }

    // flag01 attributes: written "0" or "1"; true only when the text is exactly "1".
    void setFlag(const QString& attribute, bool value);
    bool flag(const QString& attribute) const { return this->attribute(attribute) == QLatin1String("1"); }
    bool hasAttribute(const QString& attribute) const;
    QString attribute(const QString& attribute) const;
    void setAttribute(const QString& attribute, const QString& value);
    QList<QPair<QString, QString>> attributes() const {
        return m_element ? m_element->attributes : QList<QPair<QString, QString>>();
    }
    // truefalse texts: written "true" or "false"; true when the lower-cased text is "true".
    void setTrueFalse(bool value) { setText(value ? QStringLiteral("true") : QStringLiteral("false")); }
    bool trueFalse() const { return text().toLower() == QLatin1String("true"); }

    // --- lists of children named ITEM
    int count(const QString& item) const;
    XmlNode item(const QString& item, int index) const;
    XmlNode add(const QString& item);
    XmlNode insert(const QString& item, int index);
    // Adds a child ITEM holding TEXT (repeated texts: oid, dNSName, keyusage).
    XmlNode addText(const QString& item, const QString& text);
    QStringList texts(const QString& item) const;
    void remove(const QString& item, int index);
    void clear(const QString& item);

private:
    XmlElement* m_element = nullptr;
};

// A request document: one of the three kinds, with its XML declaration.
class RequestDocument {
public:
    // Empty documents with the declaration of version 1.0 and the given root.
    static RequestDocument NewApplicationForm() { return RequestDocument(QStringLiteral("ApplicationForm")); }
    static RequestDocument NewApplicationExtraForm() { return RequestDocument(QStringLiteral("ApplicationExtraForm")); }
    static RequestDocument NewApplicationLeyends() { return RequestDocument(QStringLiteral("ApplicationLeyendsForm")); }
    // A stored document read back; std::runtime_error when it is not well-formed XML.
    static RequestDocument fromBytes(const QByteArray& bytes);

    XmlNode root() const { return XmlNode(m_root.get()); }
    QString encoding() const { return m_encoding; }
    // Sets the encoding named in the declaration (the builders use "UTF-8").
    void setEncoding(const QString& encoding) { m_encoding = encoding; }
    // The document as UTF-8 bytes, declaration first, one element per line.
    QByteArray toBytes() const;

private:
    explicit RequestDocument(const QString& rootName);

    std::unique_ptr<XmlElement> m_root;
    QString m_encoding;
};

}  // namespace tessaly
