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
    bool ok() const;
};

// Checks a request package as the authority does: plain entry names, every
// signature (against CAFILE when given), the expected entries, the
// identification file, and with PASSWORD the client copy.
TPackageCheck checkPackage(const QString& zipPath, const QString& caFile, const std::optional<QString>& password,
                           const TClientCopyAffixes& affixes, const QString& documentBase = QStringLiteral("pkcs"));

}  // namespace tessaly
