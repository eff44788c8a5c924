#pragma once

#include <QString>

namespace tessaly {

// The number of documents scanned for each dossier (REA): the workstation's
// "<program>_rea.ini", section "REA", key "NDIGITALIZACIONES_" + the
// dossier's code, "0" when absent.
class ReaScanCount {
public:
    explicit ReaScanCount(QString path) : m_path(std::move(path)) {}
    // WORKSTATION/<program's base name>_rea.ini.
    static QString pathFor(const QString& workstationFolder, const QString& programPath);

    int of(const QString& code) const;
    // Writes COUNT for CODE at once (the file rewritten whole); false when it cannot be written.
    bool store(const QString& code, int count) const;

private:
    QString m_path;
};

}  // namespace tessaly
