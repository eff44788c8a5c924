#include "core/shared/TextHelpers.h"

namespace tessaly {

QString ExtraerParrafo(const QString& html, const QString& IdParrafo) {
    // Generated documents are long but a paragraph is not: the closing tag is
    // looked for in a bounded window after the id.
    constexpr qsizetype kWindow = 100000;
    const qsizetype idAt = html.indexOf(QStringLiteral("id=\"") + IdParrafo + QLatin1Char('"'));
    if (idAt < 0) return html;
    const qsizetype openAt = html.lastIndexOf(QStringLiteral("<p"), idAt, Qt::CaseInsensitive);
    const qsizetype closeAt =
        QStringView(html).mid(idAt, kWindow).indexOf(QStringLiteral("</p>"), 0, Qt::CaseInsensitive);
    if (openAt < 0 || closeAt < 0) return html;
    return html.left(openAt) + html.mid(idAt + closeAt + 4);
}

QString EliminarBlancos(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= ' ') ++begin;
    while (end > begin && text[end - 1].unicode() <= ' ') --end;
    return text.mid(begin, end - begin);
}

}  // namespace tessaly
