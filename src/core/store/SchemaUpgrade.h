#pragma once

#include <QString>

#include <functional>

namespace tessaly {

class SqlCipherDatabase;
struct FieldDef;
struct TableDef;

// Brings a store written by an older version of the program to the current
// layout and contents. Each step is guarded by its own presence test and the
// whole upgrade runs in one transaction, so a failure leaves the store as it
// was and a second run repeats nothing. Fields are added in place. A store
// that is current is not written at all.
class SchemaUpgrade {
public:
    SchemaUpgrade(SqlCipherDatabase& database, QString documentsAddress);

    // updateBBDD. StoreError when a step that may not fail fails.
    void run();

    int versionAtStart() const { return m_startVersion; }
    int version() const { return m_version; }

    // Presence tests.
    bool tableExist(const QString& table);
    bool fieldExist(const QString& table, const QString& field);

private:
    void firstBlock();
    void laterSteps();
    void completeLayout();
    // Type rows a delivered store left without a policy get the program's own.
    void completeDeliveredPolicies();

    // Runs a step whose errors are traced and swallowed.
    void ignoringErrors(const char* step, const std::function<void()>& work);
    // Creates the table when missing, then adds the fields of LAYOUT it lacks.
    void ensureFields(const QString& table, const QList<FieldDef>& layout);
    // The first COUNT fields of the current layout of TABLE (up to and including LASTFIELD when given).
    QList<FieldDef> currentFields(const QString& table, const QString& lastField = QString());
    bool hasRow(const QString& table, const QString& field, const QString& value);
    void appendType(const QString& code, const QString& concepto, bool withPolicy);
    // The program's policy data for CODE, into its row while EMPTYCOLUMN is empty (not yet written).
    void writePolicy(const QString& code, const char* emptyColumn = "ExtendedKeyUsages_Cifrado_ES");
    void addOidExtensions(const QStringList& codes);
    void renumberCountries();

    SqlCipherDatabase& m_db;
    QString m_documentsAddress;
    int m_startVersion = 0;
    int m_version = 0;
};

}  // namespace tessaly
