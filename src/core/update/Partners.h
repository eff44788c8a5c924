#pragma once

#include "core/update/UpdateGet.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tessaly {

// One commercial distributor of the partner list.
struct TPartner {
    QString id;
    QString nombre;
};

// TXMLPARTNERS: the partner list, a PARTNERS document of PARTNER elements
// (ID, NOMBRE) in order.
struct TXMLPARTNERS {
    QList<TPartner> partners;

    // None when BYTES are not a document whose root is PARTNERS.
    static std::optional<TXMLPARTNERS> parse(const QByteArray& bytes);
    // The document, XML version 1.0 in ISO-8859-1.
    QByteArray toXml() const;
    // The position of the partner whose ID is ID; else the first (-1 when there is none).
    int selectedIndex(const QString& id) const;
};

// TDownload: one GET into FDownloadStream.
class TDownload {
public:
    explicit TDownload(TUpdateGet get) : m_get(std::move(get)) {}
    // Whether the answer was a 200 one; FDownloadStream holds its bytes.
    bool Download(const QString& url);
    QByteArray FDownloadStream;
    TGetProgress FOnProgresDownload;

private:
    TUpdateGet m_get;
};

// "partners_" + NIF + ".xml", the NIF URL-encoded so that it stays one file
// name in the program folder whatever it holds.
QString partnersFileName(const QString& nif);

// ReloadPartners: on line, the list of the NIF from NIFCONTRATO (the address
// ending in "?nif=") saved over the local file (only a PARTNERS document
// replaces it, atomically); off line, or when that gave nothing, the local
// file; else an empty list.
TXMLPARTNERS ReloadPartners(const QString& programFolder, const QString& nifContrato, const QString& nif, bool offline,
                            const TUpdateGet& get);

}  // namespace tessaly
