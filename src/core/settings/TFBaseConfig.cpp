/*
 * Translates between the text kept in the settings store and the text a dialog control shows.
 * loadValues decodes each stored value and passes it through shownFrom, which brings it into the
 * form of the control's kind; setValue uses the same function, so m_shown holds only normalized
 * texts. getValues encodes them again for storing, and saveValues hands that list to the session
 * manager one value at a time.
 */
#include "core/settings/TFBaseConfig.h"

#include "core/crypto/ICryptoImplementor.h"
#include "core/settings/ICFSessionManager.h"

#include <stdexcept>

namespace tessaly {

TFBaseConfig::TFBaseConfig(QString section, QList<TConfigControl> controls)
    : m_section(std::move(section)), m_controls(std::move(controls)) {
    // Each control starts with its default, so value and getValues have an answer before
    // loadValues runs. The loop reads m_controls because the parameter has been moved from.
    for (const TConfigControl& control : std::as_const(m_controls))
        m_shown.insert(control.control, shownFrom(control, control.defaultValue));
}

bool TFBaseConfig::has(const QString& control) const {
    return m_shown.contains(control);
}

const TConfigControl& TFBaseConfig::control(const QString& name) const {
    for (const TConfigControl& control : m_controls)
        if (control.control == name) return control;
    throw std::out_of_range("no such settings control");
}

QString TFBaseConfig::shownFrom(const TConfigControl& control, const QString& stored) {
    switch (control.kind) {
        case TConfigKind::Text:
            return stored;
        case TConfigKind::Check:
            return stored == QLatin1String("1") || (control.starTicks && stored == QLatin1String("*"))
                       ? QStringLiteral("1")
                       : QStringLiteral("0");
        case TConfigKind::Spin: {
            bool number = false;
            const int value = stored.trimmed().toInt(&number);
            return QString::number(number ? value : 0);
        }
        case TConfigKind::Index: {
            bool number = false;
            const int value = stored.trimmed().toInt(&number);
            // " 3 " shows as "3", while "abc" and "-2" both show as "-1", no entry chosen.
            return QString::number(number && value >= 0 ? value : -1);
        }
        case TConfigKind::Combo:
            return control.items.contains(stored) ? stored : QString();
    }
    return stored;
}

void TFBaseConfig::loadValues(ICFSessionManager& settings, ICryptoImplementor& cipher) {
    for (const TConfigControl& control : std::as_const(m_controls)) {
        QString stored = settings.GetSessionValue(m_section, control.key, control.defaultValue);
        if (control.enciphered && !stored.isEmpty()) stored = cipher.DeCryptString(stored);
        if (control.base64) stored = QString::fromUtf8(QByteArray::fromBase64(stored.toLatin1()));
        m_shown.insert(control.control, shownFrom(control, stored));
    }
}

QString TFBaseConfig::value(const QString& control) const {
    return m_shown.value(control);
}

void TFBaseConfig::setValue(const QString& name, const QString& shown) {
    // An unknown name throws in control() before anything is inserted, whereas value() answers it
    // with an empty text.
    m_shown.insert(name, shownFrom(control(name), shown));
}

QList<TSettingWrite> TFBaseConfig::getValues(ICryptoImplementor& cipher) const {
    QList<TSettingWrite> writes;
    for (const TConfigControl& control : m_controls) {
        QString stored = m_shown.value(control.control);
        // The reverse order of loadValues: Base64 first, then the cipher. A shown "abc" is
        // enciphered as "YWJj"; swapping the steps would keep it from loading back.
        if (control.base64) stored = QString::fromLatin1(stored.toUtf8().toBase64());
        if (control.enciphered && !stored.isEmpty()) stored = cipher.CryptString(stored);
        writes.append({m_section, control.key, stored});
    }
    return writes;
}

void TFBaseConfig::saveValues(ICFSessionManager& settings, ICryptoImplementor& cipher) const {
    for (const TSettingWrite& write : getValues(cipher))
        settings.SetSessionValue(write.section, write.key, write.value);
}

}  // namespace tessaly
