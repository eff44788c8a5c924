#pragma once

#include "core/issuing/RequestSubmission.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

class ICFSessionManager;
class IDocumentSigner;
class IOperator;

// What a pending package's file name says: "pkcs_" + localizador + ".zip",
// the localizador being the dossier's code, "-" and its AR number.
struct TPendingName {
    QString localizador;
    QString usuario;   // FUsuario: the dossier code, up to the first "-"
    QString operador;  // FOperador: what follows the first "-"
    static TPendingName of(const QString& packagePath);
};

// The folder of request packages that wait to be sent (pendientes/). A
// package enters it whole or not at all.
class PendingQueue {
public:
    explicit PendingQueue(QString folder);
    // CONST/FOLDERPENDENT, or WORKSTATION/pendientes when it is not set.
    static QString folderFrom(ICFSessionManager& settings, const QString& workstationFolder);

    const QString& folder() const { return m_folder; }
    // TParseFolder: the packages ("*.zip"; a sub-folder is walked the same
    // way), by name. CANCELLED, when given, ends the walk before the next entry.
    QStringList packages(const std::function<bool()>& cancelled = {}) const;
    QString packagePath(const QString& localizador) const;
    bool contains(const QString& localizador) const;
    // Copies PACKAGE into the queue under its own name: written beside its
    // place and renamed, so a crash never leaves half a package in the queue.
    bool enqueue(const QString& package, QString* error) const;
    bool remove(const QString& localizador) const;

    // An earlier package of LOCALIZADOR waits aside while a new one of the
    // same request is sent: given back when the send fails, dropped once the
    // new one is accepted. Answers whether there was one to set aside.
    bool setAside(const QString& localizador) const;
    void giveBack(const QString& localizador) const;
    void dropSetAside(const QString& localizador) const;
    // After a crash: a package set aside is dropped when a newer one of its
    // request waits, and given back otherwise (publishing a request the
    // authority already holds records it as sent).
    void settleSetAside() const;

private:
    QString setAsidePath(const QString& localizador) const;

    QString m_folder;
};

// What the publication needs besides the queue: the signing step, the
// subscriber's mail, the upload and the window's after-send handler.
struct TPublicationServices {
    IDocumentSigner* signer = nullptr;
    // The password mail of dossier CODE; false when the dossier, its address or the mail failed.
    std::function<bool(const QString& code, const QString& localizador)> mailSubscriber;
    std::function<TSubmissionVerdict(const QString& packagePath, const QString& localizador)> upload;
    // The dossier CODE turned from pending to issued.
    std::function<void(const QString& code)> afterSend;
    // Where a run's private work folder is made (IssuingWorkFolder); empty: the system's temporary folder.
    QString workstationFolder;
};

// How one package of a run ended.
struct TPublishedPackage {
    QString localizador;
    bool published = false;
    QString error;  // the log's text for a package that was not published
};

// TProcessPendents: publishes every waiting package in one run. Each package
// is unpacked into a private work folder, its documents signed again by the
// operator (the client files excepted), re-packed, the subscriber mailed and
// the package uploaded; an accepted package leaves the queue and its dossier
// becomes issued.
class PendingPublication {
public:
    PendingPublication(const PendingQueue& queue, TPublicationServices services, IOperator& op);

    // "Eliminar publicados en servidor": packages the server already knows leave the queue.
    bool deleteKnown = false;
    // Where accepted packages are kept (GENERAL/chkSegZIP "1"); empty keeps none.
    QString secureFolder;
    // The support address named in the mail warning.
    QString supportAddress;
    // "Usuario : L", "Procesando ...", "Procesando firma ...(F)", "Enviando petición ...".
    std::function<void(const QString& status)> showStatus;
    // Position (from 1) and count, before each package.
    std::function<void(int position, int count)> showProgress;

    // Runs over the queue; answers each package's outcome in order.
    QList<TPublishedPackage> run();
    // Cancelar: the package under way finishes its step, no further one starts.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }
    int errors() const { return m_errors; }
    // The memo "Incidencias :".
    const QString& log() const { return m_log; }

private:
    TPublishedPackage publish(const QString& packagePath, const QString& workFolder);
    // The re-packed package in WORKFOLDER, or empty with WHY after logging it.
    QString resign(const QString& packagePath, const QString& workFolder, QString* why);
    // The dossier CODE is recorded as sent (its package was accepted, now or before).
    void recordSent(const QString& code);
    void logLine(const QString& line);
    void status(const QString& text);

    const PendingQueue& m_queue;
    TPublicationServices m_services;
    IOperator& m_operator;
    bool m_cancelled = false;
    int m_errors = 0;
    QString m_log;
};

// "Ver Info": the summary of a queued request (its "_pkcs.sig" entry
// verified, its extensions read by identifier), labels by country ("NIF:"/
// "CIF:", "CI:"/"RUC:" for "ec"); empty with ERROR when the package or its
// request cannot be read.
QString pendingRequestSummary(const QString& packagePath, const QString& isoCountry, QString* error);

// The request locator a package speaks for: the name and the signed first
// line of its identification entry, and its request's 2.999.1.19, all agree
// on it. Empty, with ERROR, when the package does not say or contradicts itself.
QString packageLocator(const QString& packagePath, QString* error);

// The alert's class decides what the run does next.
bool isKnownRequestClass(const QString& errorClass);

}  // namespace tessaly
