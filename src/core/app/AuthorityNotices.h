#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace tessaly {

class ICFSessionManager;
class KCFTransceiverManager;

// A notice of the authority, ready to be shown.
struct TNotice {
    QString page;        // its file name in the notice folder
    QString address;     // where it was read
    QString title;       // "Tessaly  Aviso del dd/mm/yyyy"
    QString saveAsName;  // "Aviso_yyyymmdd.html"
    QByteArray html;
};

// The authority's notices: HTML pages in its notice folder, listed with their
// periods in the index "aviso_arm.xml" beside them. At start the notice of the
// day is shown once per period (the last look is NEWS/LASTDATE); "Consultar
// avisos" shows the notice of any past day.
class AuthorityNotices {
public:
    // Reads ADDRESS over HTTPS; none when it could not (the reason is traced).
    using Fetch = std::function<std::optional<QByteArray>(const QString& address)>;

    // FOLDER: url_avisos of the service settings (a "/" is added when missing).
    AuthorityNotices(ICFSessionManager& settings, QString folder, Fetch fetch, QDate today = QDate::currentDate());
    // Reads through the workstation's transceiver (its proxy, CAs and limits): the body of a 200 answer.
    static Fetch through(KCFTransceiverManager& transceiver);

    // ObtenerFicheroAviso: the page of DAY's notice; empty when there is none.
    // With CHECKLASTVIEW: none once today's look was made, and none for a
    // period that holds the previous look. The last look moves to today only
    // when the index was read, so a notice published while off line is not lost.
    QString ObtenerFicheroAviso(const QDate& day, bool checkLastView);
    // DAY's notice read from the folder (see ObtenerFicheroAviso); none when
    // there is none or it cannot be read (the last look then stays where it was).
    std::optional<TNotice> notice(const QDate& day, bool checkLastView);
    // "No existen avisos para el dd/mm/yyyy".
    static QString noneMessage(const QDate& day);
    // Reads an address the notice's page names (its images): only a plain
    // file name of the notice folder; none for any other.
    std::optional<QByteArray> folderResource(const QString& name);

private:
    // The page of DAY's notice; INDEXREAD tells whether the index was read.
    QString lookUp(const QDate& day, bool checkLastView, bool& indexRead);
    void advanceLastView();
    bool isPlainFileName(const QString& name) const;

    ICFSessionManager& m_settings;
    QString m_folder;
    Fetch m_fetch;
    QDate m_today;
};

}  // namespace tessaly
