#pragma once

#include "core/issuing/RequestPackage.h"

#include <QString>
#include <QStringList>

namespace tessaly {

// The folder on a subscriber's drive where the companion program finds a request to activate, as Generate ID
// writes it.
QString activationFolder(const QString& drive);

// The secured copy of request LOCATOR in FOLDER: the first file whose name ends with "_" + LOCATOR + ".zip";
// empty when there is none.
QString securedPackage(const QString& folder, const QString& locator);
// ExistPetitionSecure: the folder holds the loose LOCATOR.sig or a package of the request.
bool ExistPetitionSecure(const QString& folder, const QString& locator);
// The signed request inside the secured package of LOCATOR; empty when there is none.
QByteArray securedSignedRequest(const QString& folder, const QString& locator);

// What a copy of a secured request did.
struct TPetitionCopy {
    bool copied = false;  // the client copy and the contract went to the drive
    QStringList written;  // the files written on the drive
    QString newPassword;  // the new letter password, when one was made
};

// TUtilsARMarlo: copies the secured request of a dossier onto a drive, into
// the activation folder: from its package the client copy as LOCATOR.sig and
// the contract as LOCATOR_contrato.slc (only names made from the locator are
// written, and the package is read with the archive reader's limits); with a
// new password forced, or without a client copy in the package, LOCATOR.sig
// is made anew from the signed request under a new letter password. Without a
// package, the loose LOCATOR.sig and LOCATOR_contrato.slc are copied. Each
// file appears whole on the drive (written beside, flushed, renamed).
class TUtilsARMarlo {
public:
    TUtilsARMarlo(QString secureFolder, TClientCopyAffixes affixes);

    TPetitionCopy CopyPetitionbyLocalizator(const QString& locator, const QString& drive, bool forceNewPassword);
    // The signed request in the secured package of LOCATOR (empty for the loose layout, which holds none).
    QByteArray signedRequest(const QString& locator) const { return securedSignedRequest(m_folder, locator); }
    // getNewPSWCarta: eight digits from the system's cryptographic generator.
    static QString getNewPSWCarta();

private:
    TPetitionCopy CopyPetitionFromZip(const QString& package, const QString& locator, const QString& drive,
                                      bool forceNewPassword);

    QString m_folder;
    TClientCopyAffixes m_affixes;
};

}  // namespace tessaly
