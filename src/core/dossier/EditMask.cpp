/*
 * Translates the product's edit masks into Qt's notation and turns the masked text back into the
 * value to store. parse() records one flag per visible position, typed or caption, and stored()
 * reads the shown text against those flags by index, so the shown text must come from an input
 * using the same mask. accreditationMask() supplies mask strings in the notation parse() reads.
 */
#include "core/dossier/EditMask.h"

#include "core/store/CertificateTypes.h"

#include <QStringList>

namespace tessaly {

TEditMask TEditMask::parse(const QString& mask) {
    TEditMask parsed;
    const QStringList parts = mask.split(QLatin1Char(';'));
    const QString& positions = parts.value(0);
    for (qsizetype i = 0; i < positions.size(); ++i) {
        QChar ch = positions[i];
        if (ch == QLatin1Char('\\') && i + 1 < positions.size()) {
            // Tested before "c" and "a", so an escaped one is a caption: "\a:cc;0;_" gives the
            // input mask "\a\:xx;_" and the flags false, false, true, true.
            ch = positions[++i];
        } else if (ch == QLatin1Char('c') || ch == QLatin1Char('a')) {
            // Qt: "x" any character, "n" a letter or digit, neither required.
            parsed.m_inputMask += ch == QLatin1Char('c') ? QLatin1Char('x') : QLatin1Char('n');
            parsed.m_typed.append(true);
            continue;
        }
        // Every caption is escaped: it never reads as one of Qt's own mask characters.
        parsed.m_inputMask += QLatin1Char('\\');
        parsed.m_inputMask += ch;
        parsed.m_typed.append(false);
    }
    parsed.m_keepsCaptions = parts.value(1) != QLatin1String("0");
    if (!parts.value(2).isEmpty()) parsed.m_blank = parts.value(2).at(0);
    // An empty mask stays empty, without a bare ";", and stored() then returns its text unchanged.
    if (!parsed.m_typed.isEmpty()) parsed.m_inputMask += QLatin1Char(';') + parsed.m_blank;
    return parsed;
}

QString TEditMask::stored(const QString& shown) const {
    if (isEmpty()) return shown;
    QString value;
    for (qsizetype i = 0; i < shown.size() && i < m_typed.size(); ++i) {
        if (!m_keepsCaptions && !m_typed[i]) continue;
        // Inner blanks become spaces, so later positions keep their distance; the ends are trimmed
        // below. With "\a:cc;0;_", a shown "a:7_" stores "7".
        value += shown[i] == m_blank ? QLatin1Char(' ') : shown[i];
    }
    // A mask nothing was typed into stores nothing.
    bool typedSomething = false;
    for (qsizetype i = 0; i < shown.size() && i < m_typed.size(); ++i)
        typedSomething = typedSomething || (m_typed[i] && shown[i] != m_blank && shown[i] != QLatin1Char(' '));
    return typedSomething ? value.trimmed() : QString();
}

QString accreditationMask(const QString& kind, const QString& type) {
    if (typeHas(type, TypeRule::Representative)) return QString();
    // Captions escape their own "a" and "c", which would otherwise become input positions. With
    // captions dropped, the value has at most 47 + 15 = 62 characters.
    if (kind == QLatin1String("Poder Notarial"))
        return QStringLiteral("Not\\ario:") + QString(47, QLatin1Char('c')) + QStringLiteral(" /Núm Proto\\co\\lo:") +
               QString(15, QLatin1Char('a')) + QStringLiteral(";0; ");
    const QString ten(10, QLatin1Char('c'));
    if (kind == QLatin1String("Registro Mercantil"))
        return QStringLiteral("Reg:") + ten + QStringLiteral(" /Hoj\\a:") + ten + QStringLiteral(" /Se\\c\\ción:") +
               ten + QStringLiteral(" /\\Libro:") + ten + QStringLiteral(" /Fo\\lio:") + ten + QStringLiteral(";1;");
    if (kind == QLatin1String("Boletin Oficial"))
        return QStringLiteral("Bo\\letin:") + ten + QStringLiteral(" /Núm Reso\\l:") + ten +
               QStringLiteral(" /Hoj\\a:") + ten + QStringLiteral(";1; ");
    return QString();
}

}  // namespace tessaly
