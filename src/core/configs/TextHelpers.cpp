#include "core/configs/TextHelpers.h"

namespace tessaly {

QString ExtraerParrafo(const QString& strHTML, const QString& IdParrafo) {
    // Generated documents are long but a paragraph is not: the closing tag is
    // looked for in a bounded window after the id.
    constexpr qsizetype kWindow = 100000;
    const qsizetype idAt = strHTML.indexOf(QStringLiteral("id=\"") + IdParrafo + QLatin1Char('"'));
    if (idAt < 0) return strHTML;
    const qsizetype openAt = strHTML.lastIndexOf(QStringLiteral("<p"), idAt, Qt::CaseInsensitive);
    const qsizetype closeAt =
        QStringView(strHTML).mid(idAt, kWindow).indexOf(QStringLiteral("</p>"), 0, Qt::CaseInsensitive);
    if (openAt < 0 || closeAt < 0) return strHTML;
    return strHTML.left(openAt) + strHTML.mid(idAt + closeAt + 4);
}

QString EliminarBlancos(const QString& pStrTexto) {
    qsizetype begin = 0;
    qsizetype end = pStrTexto.size();
    while (begin < end && pStrTexto[begin].unicode() <= ' ') ++begin;
    while (end > begin && pStrTexto[end - 1].unicode() <= ' ') --end;
    return pStrTexto.mid(begin, end - begin);
}

}  // namespace tessaly
