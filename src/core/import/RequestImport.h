#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

class DocumentRecorder;
class TDM;

// Turns checked spreadsheet lines into dossiers (ProcesarPeticiones): each
// line in one transaction — the titular row with the new-row defaults but
// without the save steps of the window (no history, no extensiontitular row),
// its accreditation, documents (signed into the request folder), profile
// CATCERTN4, billing, extra, course and include rows. A line that fails
// leaves no dossier and none of its signed files.
class RequestImport {
public:
    RequestImport(TDM& tdm, DocumentRecorder& recorder, QString authority, QString sheetFolder);

    // The new dossier's code; none, with the reason in ERROR, when the line was not imported.
    std::optional<qint64> importLine(const QStringList& cells, QString* error);

private:
    void writeDossier(const QStringList& cells, QStringList& signedFiles);

    TDM& m_tdm;
    DocumentRecorder& m_recorder;
    QString m_authority;
    QString m_sheetFolder;
};

}  // namespace tessaly
