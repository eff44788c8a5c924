/*
 * Builds, edits and reads a tree of elements through light handles, and turns a whole tree into
 * bytes and back. RequestDocument owns the root and each element owns its children, while XmlNode
 * only points into that tree. Siblings are held by unique_ptr, so a handle stays good when its
 * neighbours move, but not once its element, an ancestor or the document is gone. Reading methods
 * accept a null handle; those that change the tree need a real one.
 */
#include "core/request/XmlNode.h"

#include "core/shared/XmlText.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace tessaly {

// With several children of the same name this reaches the first; item() reaches the later ones.
XmlNode XmlNode::child(const QString& name) {
    for (const auto& c : m_element->children)
        if (c->name == name) return XmlNode(c.get());
    return add(name);
}

XmlNode XmlNode::find(const QString& name) const {
    if (!m_element) return {};
    for (const auto& c : m_element->children)
        if (c->name == name) return XmlNode(c.get());
    return {};
}

QList<XmlNode> XmlNode::children() const {
    QList<XmlNode> nodes;
    if (!m_element) return nodes;
    for (const auto& c : m_element->children) nodes.append(XmlNode(c.get()));
    return nodes;
}

void XmlNode::setFlag(const QString& attribute, bool value) {
    setAttribute(attribute, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Tells a missing attribute from an empty one, which attribute() answers alike.
bool XmlNode::hasAttribute(const QString& attribute) const {
    if (!m_element) return false;
    for (const auto& [name, value] : m_element->attributes)
        if (name == attribute) return true;
    return false;
}

QString XmlNode::attribute(const QString& attribute) const {
    if (!m_element) return {};
    for (const auto& [name, value] : m_element->attributes)
        if (name == attribute) return value;
    return {};
}

// A replaced value keeps the attribute's place in the order; a new attribute goes last.
void XmlNode::setAttribute(const QString& attribute, const QString& value) {
    for (auto& [name, current] : m_element->attributes)
        if (name == attribute) {
            current = value;
            return;
        }
    m_element->attributes.append({attribute, value});
}

int XmlNode::count(const QString& item) const {
    int count = 0;
    if (!m_element) return count;
    for (const auto& c : m_element->children) count += c->name == item;
    return count;
}

// INDEX counts from 0 among the children named ITEM, and drops only on a name match. In a, b, a,
// asking for a at 1 skips the first a and b and gives the last. A negative or too large index
// gives a null node.
XmlNode XmlNode::item(const QString& item, int index) const {
    if (!m_element) return {};
    for (const auto& c : m_element->children)
        if (c->name == item && index-- == 0) return XmlNode(c.get());
    return {};
}

XmlNode XmlNode::add(const QString& item) {
    m_element->children.push_back(std::make_unique<XmlElement>());
    m_element->children.back()->name = item;
    return XmlNode(m_element->children.back().get());
}

// The new element goes right before the INDEX-th child of that name, or after all children when
// there are too few. Inserting oid at 1 into oid, x, oid gives oid, x, new, oid.
XmlNode XmlNode::insert(const QString& item, int index) {
    auto& children = m_element->children;
    auto position = children.begin();
    for (int seen = 0; position != children.end(); ++position)
        if ((*position)->name == item && seen++ == index) break;
    // Inserting invalidates position, so the work goes on with the returned iterator.
    auto inserted = children.insert(position, std::make_unique<XmlElement>());
    (*inserted)->name = item;
    return XmlNode(inserted->get());
}

XmlNode XmlNode::addText(const QString& item, const QString& text) {
    XmlNode added = add(item);
    added.setText(text);
    return added;
}

QStringList XmlNode::texts(const QString& item) const {
    QStringList texts;
    if (!m_element) return texts;
    for (const auto& c : m_element->children)
        if (c->name == item) texts.append(c->text);
    return texts;
}

void XmlNode::remove(const QString& item, int index) {
    auto& children = m_element->children;
    for (auto it = children.begin(); it != children.end(); ++it)
        if ((*it)->name == item && index-- == 0) {
            // Destroys the element with all below it, and the iterator is no longer valid, hence
            // the return.
            children.erase(it);
            return;
        }
}

void XmlNode::clear(const QString& item) {
    auto& children = m_element->children;
    std::erase_if(children, [&item](const auto& c) { return c->name == item; });
}

RequestDocument::RequestDocument(const QString& rootName) : m_root(std::make_unique<XmlElement>()) {
    m_root->name = rootName;
}

namespace {

// Attributes must follow the start tag at once, before text or children. An element's text goes
// out ahead of all its children.
void write(QXmlStreamWriter& writer, const XmlElement& element) {
    writer.writeStartElement(element.name);
    for (const auto& [name, value] : element.attributes) writer.writeAttribute(name, value);
    if (!element.text.isEmpty()) writer.writeCharacters(element.text);
    for (const auto& child : element.children) write(writer, *child);
    writer.writeEndElement();
}

}  // namespace

QByteArray RequestDocument::toBytes() const {
    QByteArray body;
    QXmlStreamWriter writer(&body);
    writer.setAutoFormatting(true);
    // A child of the root is indented by one space, its own children by two.
    writer.setAutoFormattingIndent(1);
    write(writer, *m_root);
    // The declaration names the encoding only once one is set, as the documents are built.
    const QByteArray declaration = m_encoding.isEmpty()
                                       ? QByteArrayLiteral("<?xml version=\"1.0\"?>")
                                       : "<?xml version=\"1.0\" encoding=\"" + m_encoding.toLatin1() + "\"?>";
    return declaration + body + '\n';
}

RequestDocument RequestDocument::fromBytes(const QByteArray& bytes) {
    if (bytes.size() > kMaxXmlBytes) throw std::runtime_error("the document is too large");
    QXmlStreamReader reader(bytes);
    std::unique_ptr<XmlElement> root;
    // The path from the root to the element being read, without ownership. For <a><b/></a> it
    // grows to a, then a and b, and shrinks to empty; its last entry is the parent of the next
    // element.
    std::vector<XmlElement*> open;
    QString encoding;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartDocument:
                // Stays empty when the declaration names no encoding, and toBytes then names none
                // either.
                encoding = reader.documentEncoding().toString();
                break;
            case QXmlStreamReader::StartElement: {
                // Checked before the push, so at most kMaxXmlDepth elements are open. This also
                // bounds the recursion of write().
                if (open.size() >= kMaxXmlDepth) throw std::runtime_error("the document nests too deeply");
                auto element = std::make_unique<XmlElement>();
                element->name = reader.name().toString();
                for (const QXmlStreamAttribute& attribute : reader.attributes())
                    element->attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
                // Taken before the move below empties element.
                XmlElement* raw = element.get();
                if (open.empty())
                    root = std::move(element);
                else
                    open.back()->children.push_back(std::move(element));
                open.push_back(raw);
                break;
            }
            case QXmlStreamReader::EndElement:
                open.pop_back();
                break;
            case QXmlStreamReader::Characters:
                // Runs of blanks alone are dropped, which removes the indentation toBytes adds.
                // Text can arrive in several pieces, so it is appended.
                if (!open.empty() && !reader.isWhitespace()) open.back()->text += reader.text();
                break;
            default:
                break;
        }
    }
    // The loop also ends on a parse error, so only here is it known whether the tree is complete.
    if (reader.hasError() || !root)
        throw std::runtime_error("the document is not well-formed XML: " + reader.errorString().toStdString());
    // The root made by the constructor is replaced at once by the one just read.
    RequestDocument document(root->name);
    document.m_root = std::move(root);
    document.m_encoding = encoding;
    return document;
}

}  // namespace tessaly
