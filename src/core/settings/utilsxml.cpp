/*
 * Finds and creates elements by a dotted path such as ROOT.A.B. search takes one step off the
 * path, walks the siblings until one matches its name and optional criterion, and calls itself on
 * the children with the rest. Case is ignored, because path and document are both lower-cased for
 * the comparison. searchValue leaves the document as it is; searchOrCreate appends what is lacking
 * through getNextSibling and createNode.
 */
#include "core/settings/utilsxml.h"

#include "core/shared/TextHelpers.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QTextStream>

#include <utility>

namespace tessaly::utilsxml {
namespace {

// One step of a path: a name, alone or with a criterion in parentheses. item(?id=7) asks for an
// attribute, item(code=7) for a child element's value and item(=7) for the element's own value.
struct Step {
    enum class Criterion { None, Attribute, Child, OwnValue };
    QString name;
    Criterion criterion = Criterion::None;
    QString field;
    QString value;
};

// The first step ends at the first '.' outside parentheses.
std::pair<QString, QString> splitFirstStep(const QString& path) {
    // Dots inside parentheses belong to the criterion: a(b=1.5).c splits into a(b=1.5) and c.
    int depth = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char('.') && depth == 0)
            return {path.left(i), path.mid(i + 1)};
    }
    return {path, QString()};
}

Step parseStep(const QString& text) {
    Step step;
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        // Unescaped only now, after the split, so a dot that belongs to a name is not taken for a
        // step.
        step.name = QString(text).replace(QStringLiteral("&punto;"), QStringLiteral("."));
        return step;
    }
    step.name = text.left(open).replace(QStringLiteral("&punto;"), QStringLiteral("."));
    qsizetype close = text.lastIndexOf(QLatin1Char(')'));
    // Without a closing parenthesis the criterion runs to the end: a(b=1 reads like a(b=1).
    if (close < open) close = text.size();
    const QString criterion = text.mid(open + 1, close - open - 1);
    const qsizetype equals = criterion.indexOf(QLatin1Char('='));
    QString field = criterion.left(equals < 0 ? criterion.size() : equals);
    step.value = equals < 0 ? QString() : criterion.mid(equals + 1);
    step.value.replace(QStringLiteral("&punto;"), QStringLiteral("."));
    if (field.startsWith(QLatin1Char('?'))) {
        step.criterion = Step::Criterion::Attribute;
        step.field = field.mid(1);
    } else if (field.isEmpty()) {
        step.criterion = Step::Criterion::OwnValue;
    } else {
        step.criterion = Step::Criterion::Child;
        step.field = field;
    }
    return step;
}

bool hasAttribute(const QDomElement& element, const QString& name) {
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        if (attributes.item(i).nodeName().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool matches(const QDomElement& element, const Step& step) {
    if (element.tagName().toLower() != step.name) return false;
    switch (step.criterion) {
        case Step::Criterion::None:
            return true;
        case Step::Criterion::Attribute:
            // getAttribute answers an absent attribute with an empty text, so the presence test
            // keeps item(?id=) from matching elements that have no id.
            return hasAttribute(element, step.field) && getAttribute(element, step.field).toLower() == step.value;
        case Step::Criterion::Child: {
            // The search starts at the element itself, so its own name has to be the first step.
            const QDomElement child = searchValue(element, step.name + QLatin1Char('.') + step.field);
            return !child.isNull() && GetNodeValue(child).toLower() == step.value;
        }
        case Step::Criterion::OwnValue:
            return GetNodeValue(element).toLower() == step.value;
    }
    return false;
}

QDomElement search(const QDomElement& start, const QString& path, int ordinal, bool create, int& count) {
    const auto [first, rest] = splitFirstStep(path);
    const Step step = parseStep(first.toLower());
    QDomElement node = start;
    while (!node.isNull()) {
        if (matches(node, step)) {
            if (rest.isEmpty()) {
                // With ordinal 2 the first match only raises count to 1 and the walk goes on to
                // the next sibling.
                if (++count == ordinal) return node;
            } else {
                const QDomElement child = node.firstChildElement();
                QDomElement found = search(child, rest, ordinal, create, count);
                // An element without children cannot be walked: build the rest below it.
                if (found.isNull() && create && child.isNull()) found = createNode(node, rest);
                // The first element that matches decides, even when the rest is not found below
                // it: later siblings of the same name are not tried.
                return found;
            }
        }
        QDomElement next = node.nextSiblingElement();
        if (next.isNull() && create) {
            // The last sibling did not match either, so the step is appended under the same
            // parent. The document's root has no parent element, and the result there is null.
            next = getNextSibling(node, true, step.name);
            if (next.isNull()) return {};
            // A fresh element stands for the step; it cannot carry the criterion yet.
            return rest.isEmpty() ? next : createNode(next, rest);
        }
        node = next;
    }
    return {};
}

}  // namespace

QString GetNodeValue(const QDomElement& element) {
    QString value;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection()) {
            // Each piece of text is trimmed by itself, and child elements are added as markup
            // below. A null element has no children and gives an empty text.
            value += EliminarBlancos(child.nodeValue());
        } else {
            QString markup;
            QTextStream stream(&markup);
            child.save(stream, -1);
            value += markup.trimmed();
        }
    }
    return value;
}

QString getAttribute(const QDomElement& element, const QString& name) {
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode attribute = attributes.item(i);
        if (attribute.nodeName().compare(name, Qt::CaseInsensitive) == 0) return attribute.nodeValue();
    }
    return {};
}

QDomElement createNode(QDomElement parent, const QString& chain) {
    QDomDocument document = parent.ownerDocument();
    QString rest = chain;
    while (!rest.isEmpty() && !parent.isNull()) {
        auto [first, remaining] = splitFirstStep(rest);
        QString name = parseStep(first).name;
        // The last name is lower-cased while those before it keep their case: Inmediato.Estado
        // builds Inmediato with estado inside. A criterion is dropped, since only the name is
        // taken.
        if (remaining.isEmpty()) name = name.toLower();
        parent = parent.appendChild(document.createElement(name)).toElement();
        rest = remaining;
    }
    return parent;
}

QDomElement getNextSibling(const QDomElement& element, bool create, const QString& name) {
    if (element.isNull()) return {};
    const QDomElement next = element.nextSiblingElement();
    if (!next.isNull() || !create) return next;
    QDomNode parent = element.parentNode();
    if (!parent.isElement()) return {};
    return parent.appendChild(element.ownerDocument().createElement(name)).toElement();
}

QDomElement searchValue(const QDomElement& start, const QString& path, int ordinal) {
    // Matches are counted from 1, so an ordinal of 0 finds nothing.
    int count = 0;
    return search(start, path, ordinal, false, count);
}

QDomElement searchOrCreate(const QDomElement& start, const QString& path) {
    int count = 0;
    return search(start, path, 1, true, count);
}

}  // namespace tessaly::utilsxml
