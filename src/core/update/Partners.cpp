#include "core/update/Partners.h"

#include "core/shared/PrivateFile.h"
#include "core/shared/Trace.h"
#include "core/shared/XmlText.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QUrl>

namespace tessaly {
namespace {

// A partner list is a short document.
constexpr qint64 kMaxPartnerListBytes = 4 * 1024 * 1024;

}  // namespace

std::optional<TXMLPARTNERS> TXMLPARTNERS::parse(const QByteArray& bytes) {
    QDomDocument document;
    if (!parseXml(bytes, document) || document.documentElement().tagName() != QLatin1String("PARTNERS"))
        return std::nullopt;
    TXMLPARTNERS list;
    for (QDomElement partner = document.documentElement().firstChildElement(QStringLiteral("PARTNER"));
         !partner.isNull(); partner = partner.nextSiblingElement(QStringLiteral("PARTNER")))
        list.partners.append({partner.firstChildElement(QStringLiteral("ID")).text(),
                              partner.firstChildElement(QStringLiteral("NOMBRE")).text()});
    return list;
}

QByteArray TXMLPARTNERS::toXml() const {
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"ISO-8859-1\"")));
    QDomElement root = document.appendChild(document.createElement(QStringLiteral("PARTNERS"))).toElement();
    for (const TPartner& partner : partners) {
        QDomElement element = root.appendChild(document.createElement(QStringLiteral("PARTNER"))).toElement();
        element.appendChild(document.createElement(QStringLiteral("ID")))
            .appendChild(document.createTextNode(partner.id));
        element.appendChild(document.createElement(QStringLiteral("NOMBRE")))
            .appendChild(document.createTextNode(partner.nombre));
    }
    return serializeLatin1Xml(document);
}

int TXMLPARTNERS::selectedIndex(const QString& id) const {
    for (int i = 0; i < partners.size(); ++i)
        if (partners[i].id == id) return i;
    return partners.isEmpty() ? -1 : 0;
}

bool TDownload::Download(const QString& url) {
    const TGetAnswer answer = m_get(url, kMaxPartnerListBytes, FOnProgresDownload);
    FDownloadStream = answer.ok() ? answer.body : QByteArray();
    return answer.ok();
}

QString partnersFileName(const QString& nif) {
    return QStringLiteral("partners_") + QString::fromLatin1(QUrl::toPercentEncoding(nif)) + QStringLiteral(".xml");
}

TXMLPARTNERS ReloadPartners(const QString& programFolder, const QString& nifContrato, const QString& nif, bool offline,
                            const TUpdateGet& get) {
    const QString local = QDir(programFolder).filePath(partnersFileName(nif));
    if (!offline && get && !nifContrato.isEmpty()) {
        TDownload download(get);
        if (download.Download(nifContrato + QString::fromLatin1(QUrl::toPercentEncoding(nif)))) {
            if (const std::optional<TXMLPARTNERS> list = TXMLPARTNERS::parse(download.FDownloadStream)) {
                // The saved file holds exactly these bytes: reading it back would parse them again.
                if (!writePrivateFile(local, download.FDownloadStream))
                    trace(QStringLiteral("partner list of %1: %2 not written").arg(nif, local));
                return *list;
            }
            trace(QStringLiteral("partner list of %1: the answer is not a PARTNERS document").arg(nif));
        }
    }
    QFile file(local);
    if (file.open(QIODevice::ReadOnly))
        if (const std::optional<TXMLPARTNERS> list = TXMLPARTNERS::parse(file.read(kMaxPartnerListBytes))) return *list;
    return {};
}

}  // namespace tessaly
