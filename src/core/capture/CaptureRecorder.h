#pragma once

#include "core/capture/DocumentRecorder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly {

class IOperator;

// The devices whose captures are of the applicant's person and need consent first.
enum class TPersonalCapture { Webcam, Fingerprint };

// Asks the applicant's consent to a capture ("Aviso - Consentimiento."); on anything but "Sí" the operator is told
// "Proceso abortado por el usuario." and nothing may be captured.
bool askCaptureConsent(IOperator& op, TPersonalCapture capture);

// The names captures are saved under, inside the dossier's "bio" folder.
namespace capturenames {
// A name the operator typed, as a file name: the characters a path would read normalised away; none when
// nothing is left but blanks, "." or "..".
std::optional<QString> typedName(const QString& typed);
// The webcam's picture: the identity number, "_" and the moment, "yyyyMMddhhmmsszzz".
QString webcamFile(const QString& identity, const QDateTime& when);
// The fingerprint: "bio" + identity, finger and the hand's first letter, joined by "_" and normalised.
QString fingerprintFile(const QString& identity, const QString& finger, const QString& hand);
}  // namespace capturenames

// Saves, signs and records what the scanner, the webcam and the fingerprint
// reader captured for the dossier the data module stands on. The captures
// are owner-only in the request folder's "bio"; none ever overwrites another
// capture or its signed file.
class CaptureRecorder {
public:
    explicit CaptureRecorder(DocumentRecorder& recorder) : m_recorder(recorder) {}

    // The request folder's "bio", made when missing.
    QString captureFolder();
    // Whether NAME.jpg or its signed NAME.slc is already in the capture folder.
    bool nameTaken(const QString& name);

    // The scanner's "Guardar": each image saved as NAMES[i].jpg (over the size limit: skipped), signed into
    // NAMES[i].slc and the JPEG removed; the first failure ends it. Answers the signed files, by image.
    struct TScansSaved {
        QList<std::optional<QString>> signedFiles;
        bool complete = false;
    };
    TScansSaved saveScans(const QList<QByteArray>& jpegs, const QStringList& names);
    // The window's recording of saved scans: the first signed file in the row being edited or a new one (as
    // chknewwhenscan says), each further one in a row of its own described as the first plus "(i)".
    // Answers the rows (id and description), in order.
    QList<QPair<qint64, QString>> recordScans(const QList<std::optional<QString>>& signedFiles,
                                              const QString& description, const QString& entity);

    // Saves a webcam picture or a fingerprint as FILE in the capture folder, owner-only; false when the name is
    // taken or the file could not be written.
    bool saveCapture(const QString& file, const QByteArray& jpeg);
    // FirmaFicheroWebCam / FirmaFicheroHuella: the capture signed beside itself and recorded, described by its name.
    bool signAndRecordCapture(const QString& file, TPersonalCapture capture);
    // The webcam's picture of IDENTITY taken WHEN: saved, signed and recorded; its JPEG never stays.
    bool recordWebcamPicture(const QString& identity, const QDateTime& when, const QByteArray& jpeg);
    // A fingerprint: saved, signed and recorded; its JPEG stays beside the signed file.
    bool recordFingerprint(const QString& identity, const QString& finger, const QString& hand, const QByteArray& jpeg);

    DocumentRecorder& recorder() { return m_recorder; }

private:
    DocumentRecorder& m_recorder;
};

}  // namespace tessaly
