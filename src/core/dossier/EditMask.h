#pragma once

#include <QList>
#include <QString>

namespace tessaly {

// An edit mask as the product writes them: a backslash makes the next
// character a caption, "c" is a position for any character and "a" for a
// letter or digit (both may stay blank), any other character is a caption;
// after the first ";" a "1" keeps the captions in the stored value and a "0"
// stores the typed positions alone; the character after the second ";" is
// the blank placeholder.
class TEditMask {
public:
    static TEditMask parse(const QString& mask);

    bool isEmpty() const { return m_typed.isEmpty(); }
    // The same mask for QLineEdit::setInputMask.
    QString inputMask() const { return m_inputMask; }
    // The value stored for the text a masked input shows (its displayText).
    QString stored(const QString& shown) const;

private:
    QString m_inputMask;
    QList<bool> m_typed;  // by position: typed by the operator, or a caption
    bool m_keepsCaptions = true;
    QChar m_blank = QLatin1Char(' ');
};

// The mask of NotarioPoderes for an accreditation document KIND
// ("Poder Notarial", "Registro Mercantil", "Boletin Oficial") of a dossier
// of TYPE; empty for RE, RJ, RA and any other kind.
QString accreditationMask(const QString& kind, const QString& type);

}  // namespace tessaly
