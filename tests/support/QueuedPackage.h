#pragma once

#include "core/issuing/ZipArchive.h"
#include "support/SoftwareSigner.h"

#include <QList>
#include <QPair>

namespace tessaly::test {

// The entries of a package as Generate ID queues it for LOCATOR: the request
// (its locator in 2.999.1.19, then EXTENSIONS) and the contract signed once
// by the subscriber's side, the client copy unsigned, and the identification.
inline QList<ZipEntry> queuedPackage(const QString& locator,
                                     const QList<QPair<QByteArray, QByteArray>>& extensions = {}) {
    SoftwareSigner subscriberSide("RA Pruebas");
    QByteArray request = "<ApplicationForm><Applicant><Extensions>";
    for (const auto& [oid, value] :
         QList<QPair<QByteArray, QByteArray>>{{"2.999.1.19", locator.toLatin1()}} + extensions)
        request += "<Extension><ExtensionOID>" + oid + "</ExtensionOID><ExtensionValue>" + value +
                   "</ExtensionValue></Extension>";
    request += "</Extensions></Applicant></ApplicationForm>";
    return {{locator + "_pkcs.sig", *subscriberSide.sign(request, nullptr)},
            {locator + "_pkcs_contrato.sig", *subscriberSide.sign("<html>contrato</html>", nullptr)},
            {locator + "_pkcs_client.sig", QByteArrayLiteral("client copy")},
            {locator + "_identificacion.sig", *subscriberSide.sign(locator.toLatin1() + "\r\nabc\r\n", nullptr)}};
}

}  // namespace tessaly::test
