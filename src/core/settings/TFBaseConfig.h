#pragma once

#include "core/settings/SettingKeys.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tessaly {

class ICFSessionManager;
class ICryptoImplementor;

// How a control of the options dialog shows a stored text.
enum class TConfigKind {
    Text,   // the text as stored
    Check,  // ticked only by exactly "1" ("*" too where older files wrote it); stored "1" or "0"
    Spin,   // a whole number; empty reads "0"
    Index,  // the chosen entry's position; empty or not a number reads "-1"
    Combo,  // the entry whose text matches; none (empty) when no entry does
};

// One control of a settings frame and the key it is kept under.
struct TConfigControl {
    QString control;  // the control's name, which the dialog and the tool use
    QString key;
    TConfigKind kind = TConfigKind::Text;
    QString defaultValue;     // when the store has none
    bool enciphered = false;  // stored through the scrambler
    bool base64 = false;      // stored as Base64 of its UTF-8
    QStringList items;        // Combo: the entries
    bool starTicks = false;   // Check: "*" reads ticked too (the proxy record of older versions)
};

// A settings frame: the controls of one section of the settings store, with
// their defaults and codecs (loadValues, setValue/value, getValues, saveValues).
class TFBaseConfig {
public:
    TFBaseConfig(QString section, QList<TConfigControl> controls);

    const QString& section() const { return m_section; }
    const QList<TConfigControl>& controls() const { return m_controls; }
    bool has(const QString& control) const;

    // Reads every key (its default when absent) into the shown values.
    void loadValues(ICFSessionManager& settings, ICryptoImplementor& cipher);
    // The shown value of CONTROL: a box "1" or "0", an index, an entry's text.
    QString value(const QString& control) const;
    // Sets what CONTROL shows, read by the control's kind as a stored text is.
    void setValue(const QString& control, const QString& shown);
    // The values to store, enciphered and encoded as their controls say.
    QList<TSettingWrite> getValues(ICryptoImplementor& cipher) const;
    void saveValues(ICFSessionManager& settings, ICryptoImplementor& cipher) const;

    // What a control of CONTROL's kind shows for the stored text STORED.
    static QString shownFrom(const TConfigControl& control, const QString& stored);

private:
    const TConfigControl& control(const QString& name) const;

    QString m_section;
    QList<TConfigControl> m_controls;
    QMap<QString, QString> m_shown;
};

}  // namespace tessaly
