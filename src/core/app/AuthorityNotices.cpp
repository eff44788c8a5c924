/*
 * Finds the notice whose period covers a day in the folder's XML index, downloads its page and
 * remembers the last look. Both notice and ObtenerFicheroAviso go through lookUp, which checks the
 * stored look, fetches the index and picks a page name; they then decide whether advanceLastView
 * may store today's date. Downloads run through the injected m_fetch, which through builds over
 * the transceiver. A name taken from the index or from a page must pass isPlainFileName before it
 * is joined to the folder.
 */
#include "core/app/AuthorityNotices.h"

#include "core/http/KCFTransceiverManager.h"
#include "core/settings/ICFSessionManager.h"
#include "core/settings/TURL.h"
#include "core/shared/Trace.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace tessaly {
namespace {

const QString kIndex = QStringLiteral("aviso_arm.xml");
// Year first and fixed in width, so comparing texts compares dates: "20240131" sorts before
// "20240201", while "31/01/2024" would sort after "01/02/2024".
const QString kDayForm = QStringLiteral("yyyyMMdd");
const QString kShownForm = QStringLiteral("dd/MM/yyyy");
const QString kNews = QStringLiteral("NEWS");
const QString kLastDate = QStringLiteral("LASTDATE");

struct IndexEntry {
    QString first;
    QString last;
    QString page;
};

// The index's entries in document order; none when it is not a whole XML document.
std::optional<QList<IndexEntry>> readIndex(const QByteArray& bytes) {
    QList<IndexEntry> entries;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement()) return std::nullopt;
    while (xml.readNextStartElement()) {
        IndexEntry entry;
        while (xml.readNextStartElement()) {
            // Leaves the reader on the element's end tag, where name() still gives its name, so
            // the tests can follow. An element nested in the text raises an error, and then the
            // whole index is refused.
            const QString text = xml.readElementText().trimmed();
            if (xml.name() == QLatin1String("inicio")) entry.first = text;
            if (xml.name() == QLatin1String("final")) entry.last = text;
            if (xml.name() == QLatin1String("page")) entry.page = text;
        }
        entries.append(entry);
    }
    if (xml.hasError()) return std::nullopt;
    return entries;
}

// The last look as stored: the short date form, or the day form of older files.
QDate storedDate(const QString& text) {
    const QDate shown = QDate::fromString(text.trimmed(), kShownForm);
    return shown.isValid() ? shown : QDate::fromString(text.trimmed(), kDayForm);
}

}  // namespace

AuthorityNotices::AuthorityNotices(ICFSessionManager& settings, QString folder, Fetch fetch, QDate today)
    : m_settings(settings), m_folder(std::move(folder)), m_fetch(std::move(fetch)), m_today(today) {
    // The index, page and resource names are appended directly to the folder, so the slash must be
    // there.
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/'))) m_folder += QLatin1Char('/');
}

AuthorityNotices::Fetch AuthorityNotices::through(KCFTransceiverManager& transceiver) {
    // The transceiver is captured by reference and must outlive the returned function.
    return [&transceiver](const QString& address) -> std::optional<QByteArray> {
        QByteArray body;
        transceiver.GetStream(TURL(address), body);
        if (transceiver.FResultCode != 200) {
            trace(QStringLiteral("notices: %1 answered %2").arg(address).arg(transceiver.FResultCode));
            return std::nullopt;
        }
        return body;
    };
}

QString AuthorityNotices::noneMessage(const QDate& day) {
    return QStringLiteral("No existen avisos para el ") + day.toString(kShownForm);
}

bool AuthorityNotices::isPlainFileName(const QString& name) const {
    // One file of the notice folder: no scheme, no folder, no way up.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && !name.contains(QLatin1String("..")) &&
           !name.startsWith(QLatin1Char('.'));
}

QString AuthorityNotices::ObtenerFicheroAviso(const QDate& day, bool checkLastView) {
    bool indexRead = false;
    const QString page = lookUp(day, checkLastView, indexRead);
    // Counts the look as soon as the index was read, with or without a page; notice waits for the
    // page itself.
    if (checkLastView && indexRead) advanceLastView();
    return page;
}

void AuthorityNotices::advanceLastView() {
    // Stores the date fixed at construction, not the day asked for, in the form storedDate tries
    // first.
    m_settings.SetSessionValue(kNews, kLastDate, m_today.toString(kShownForm));
}

QString AuthorityNotices::lookUp(const QDate& day, bool checkLastView, bool& indexRead) {
    indexRead = false;
    QDate previous;
    if (checkLastView) {
        previous = storedDate(m_settings.GetSessionValue(kNews, kLastDate, QString()));
        // Leaves before the download with indexRead still false, so the callers do not store the
        // date again. An unreadable stored date is invalid, differs from today and lets the search
        // go on.
        if (previous == m_today) return QString();
    }
    if (!QUrl(m_folder).scheme().startsWith(QLatin1String("https"), Qt::CaseInsensitive)) {
        trace(QStringLiteral("notices: the notice folder is not an https address"));
        return QString();
    }
    const std::optional<QByteArray> bytes = m_fetch(m_folder + kIndex);
    const std::optional<QList<IndexEntry>> entries = bytes ? readIndex(*bytes) : std::nullopt;
    if (!entries) {
        trace(QStringLiteral("notices: the index could not be read"));
        return QString();
    }
    indexRead = true;
    const QString wanted = day.toString(kDayForm);
    for (const IndexEntry& entry : *entries) {
        // Both ends of a period are inclusive. An entry without "final" has an empty last, which
        // sorts before the wanted day, so it is passed over.
        if (entry.first > wanted || entry.last < wanted) continue;
        if (checkLastView && previous.isValid()) {
            // For a period 20240101 to 20240110, a previous look on 05/01/2024 becomes "20240105"
            // and gives no page; one on 28/12/2023 lies before the period and lets the notice
            // through. The first entry that covers the day decides, even if a later one overlaps
            // it.
            const QString seen = previous.toString(kDayForm);
            if (seen >= entry.first && seen <= entry.last) return QString();
        }
        if (!isPlainFileName(entry.page)) {
            trace(QStringLiteral("notices: a page that is not a file of the notice folder is refused"));
            return QString();
        }
        return entry.page;
    }
    return QString();
}

std::optional<TNotice> AuthorityNotices::notice(const QDate& day, bool checkLastView) {
    bool indexRead = false;
    const QString page = lookUp(day, checkLastView, indexRead);
    if (page.isEmpty()) {
        // A readable index with nothing to show still counts as a look, so today's search is not
        // repeated.
        if (checkLastView && indexRead) advanceLastView();
        return std::nullopt;
    }
    TNotice found;
    found.page = page;
    found.address = m_folder + page;
    found.title = QStringLiteral("Tessaly  Aviso del ") + day.toString(kShownForm);
    found.saveAsName = QStringLiteral("Aviso_") + day.toString(kDayForm) + QStringLiteral(".html");
    // The look counts once the notice itself was read: one that could not be is shown at the next start.
    const std::optional<QByteArray> html = m_fetch(found.address);
    if (!html) return std::nullopt;
    if (checkLastView) advanceLastView();
    found.html = *html;
    return found;
}

std::optional<QByteArray> AuthorityNotices::folderResource(const QString& name) {
    const QUrl url(name);
    QString file = name;
    // An address of the folder itself comes down to its file name.
    if (url.isValid() && !url.scheme().isEmpty()) {
        // The prefix must match the folder exactly, letter case included. What remains is checked
        // again below, so the folder followed by "logo.png" is read and the folder followed by
        // "img/logo.png" is refused.
        if (!name.startsWith(m_folder)) return std::nullopt;
        file = name.mid(m_folder.size());
    }
    if (!isPlainFileName(file)) return std::nullopt;
    return m_fetch(m_folder + file);
}

}  // namespace tessaly
