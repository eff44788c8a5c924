#pragma once

#include <QDomElement>
#include <QString>

namespace tessaly::utilsxml {

// The small path language of the XML settings store. A path is a chain of
// steps separated by '.'; a step is an element name, optionally followed by a
// criterion in parentheses:
//   name(?attr=value)   the element has attribute attr with that value
//   name(child=value)   the element has a child element child with that value
//   name(=value)        the element's own value
// "&punto;" stands for '.' inside a name or a value. Names and values compare without
// regard to case. The search starts at START and walks its siblings.

// Concatenation of the children: text trimmed, other nodes as trimmed markup.
QString GetNodeValue(const QDomElement& element);
// Attribute value (name without regard to case), empty when absent.
QString getAttribute(const QDomElement& element, const QString& name);
// Appends the dotted chain of children under PARENT; intermediate names as
// written, the last lower-cased. Returns the last element created.
QDomElement createNode(QDomElement parent, const QString& chain);
// The next sibling element, or with CREATE a new child of the parent named NAME.
QDomElement getNextSibling(const QDomElement& element, bool create, const QString& name);

// The ORDINAL-th element that matches PATH, or a null element.
QDomElement searchValue(const QDomElement& start, const QString& path, int ordinal = 1);
// The first element that matches PATH, creating what is missing.
QDomElement searchOrCreate(const QDomElement& start, const QString& path);

}  // namespace tessaly::utilsxml
