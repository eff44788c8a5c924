/*
 * Holds what back ends share: the base, the product and the section that stands in for an empty
 * name. Derived classes supply the storage and pass section names through sectionOrDefault, so
 * that an empty one means the same to each operation.
 */
#pragma once

#include <QString>

namespace tessaly {

// A back end of the settings store: where sections and values live.
class KCFSession {
public:
    virtual ~KCFSession() = default;

    // Base, product and default section of a new back end: empty, empty, "Others".
    virtual void InitializeSessionDefaults() {
        FBasePath.clear();
        FBaseProduct.clear();
        FDefaultProductSubsection = QStringLiteral("Others");
    }
    virtual void SetBase(const QString& base) { FBasePath = base; }
    QString GetBase() const { return FBasePath; }
    // Virtual so that a back end can prepare its store here, as KCFIniSession does by creating its
    // file.
    virtual void SetBaseProduct(const QString& product) { FBaseProduct = product; }
    QString GetBaseproduct() const { return FBaseProduct; }
    void SetDefaultProductSubsection(const QString& section) { FDefaultProductSubsection = section; }
    QString GetDefaultProductSubsection() const { return FDefaultProductSubsection; }

    virtual QString GetProductSessionValue(const QString& section, const QString& key, const QString& defaultValue) = 0;
    virtual void SetProductSessionValue(const QString& section, const QString& key, const QString& value) = 0;
    virtual void EraseProductSection(const QString& section) = 0;
    virtual bool ProductSectionExists(const QString& section) = 0;

protected:
    // With the initial default, "" gives "Others", while "Sites" stays "Sites".
    QString sectionOrDefault(const QString& section) const {
        return section.isEmpty() ? FDefaultProductSubsection : section;
    }

    QString FBasePath;
    QString FBaseProduct;
    // Set here too, so the default section exists even before InitializeSessionDefaults is called.
    QString FDefaultProductSubsection = QStringLiteral("Others");
};

}  // namespace tessaly
