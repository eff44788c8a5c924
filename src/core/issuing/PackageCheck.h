#pragma once

#include "core/issuing/RequestPackage.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessaly {

struct TEntryCheck {
    QString name;
    bool ok = false;
    QString reason;
};

struct TPackageCheck {
    QString failure;  // the package could not be read at all
    QString locator;
    QList<TEntryCheck> entries;
    std::optional<bool> client;  // whether the client copy opens to the signed request; none without a password
    bool signerChecked = false;  // the signers were checked against a CA (without one any signer passes)
    // Every entry sound and the client copy opening when asked; says nothing of the signer unless signerChecked.
    bool ok() const;
};

// Checks a request package as the authority does: plain entry names, each
// once, every signature (against CAFILE when given), every entry a package
// holds, the identification file, and with PASSWORD the client copy.
TPackageCheck checkPackage(const QString& zipPath, const QString& caFile, const std::optional<QString>& password,
                           const TClientCopyAffixes& affixes, const QString& documentBase = QStringLiteral("pkcs"));

}  // namespace tessaly
