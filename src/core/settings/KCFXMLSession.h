#pragma once

#include "core/settings/KCFSession.h"
#include "core/settings/SettingKeys.h"

#include <QDomDocument>

namespace tessaly {

// Settings in an enciphered XML file (the product, inside the base folder)
// under the root element ROOT. A section is a child of ROOT ("A\B" nests B
// inside A), a key a child of its section, the value that element's text.
//
// The document is deciphered in memory at the first access and kept; every
// write re-enciphers the whole document and replaces the file atomically.
// A file that exists but cannot be read is never overwritten: reads answer
// their defaults and writes are refused. A write whose section, key or value
// the file could not carry, or whose document does not read back with the
// value, is refused before the file is touched.
class KCFXMLSession : public KCFSession {
public:
    explicit KCFXMLSession(QString passPhrase);

    void SetBaseProduct(const QString& product) override;
    QString GetProductSessionValue(const QString& section, const QString& key, const QString& defaultValue) override;
    void SetProductSessionValue(const QString& section, const QString& key, const QString& value) override;
    void EraseProductSection(const QString& section) override;
    bool ProductSectionExists(const QString& section) override;

    QString filePath() const;

    // SetProductSessionValue that tells why a value was not stored. The value
    // is kept as it reads back: without the blanks around it.
    bool storeValue(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
    // Stores every value of WRITES with one rewrite of the file, or none of
    // them (a later write of the same key wins).
    bool storeValues(const QList<TSettingWrite>& writes, QString* error = nullptr);
    // Whether the file exists and deciphers into a settings document.
    bool isReadable();

private:
    enum class LoadState { NotLoaded, Loaded, Missing, Unreadable };

    bool ensureLoaded();
    QString pathOf(const QString& section, const QString& key = QString()) const;
    QString invalidName(const QString& section, const QString& key) const;
    void removeStaleTemporaries() const;

    QString m_passPhrase;
    QDomDocument m_document;
    QDomElement XMLFile;
    LoadState m_state = LoadState::NotLoaded;
};

}  // namespace tessaly
