#pragma once

#include "core/settings/KCFSession.h"

namespace tessaly {

// Settings in an INI file named by the product inside the base folder.
// Section and key names match without regard to case, as the program expects.
class KCFIniSession : public KCFSession {
public:
    void SetBaseProduct(const QString& product) override;
    QString GetProductSessionValue(const QString& section, const QString& key, const QString& defaultValue) override;
    void SetProductSessionValue(const QString& section, const QString& key, const QString& value) override;
    void EraseProductSection(const QString& section) override;
    bool ProductSectionExists(const QString& section) override;

private:
    QString filePath() const;
};

}  // namespace tessaly
