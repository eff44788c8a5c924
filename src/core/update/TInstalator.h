#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

class IOperator;

// What an installation archive may hold before it is refused.
struct TInstallLimits {
    qint64 maxEntries = 20000;
    qint64 maxTotalBytes = qint64(2) * 1024 * 1024 * 1024;
    // An entry over a mebibyte may expand at most this many times its packed size.
    qint64 maxRatio = 100;
};

// The installer's error codes ("Error code:" + code).
enum class TInstallError {
    None = 0,
    NotAnArchive = 1,
    RefusedName = 2,
    Symlink = 3,
    TooLarge = 4,
    NoSpace = 5,
    CannotWrite = 6,
    DamagedEntry = 7,
};

// TInstalator: unpacks an installation archive into FDestination, keeping its
// folders and overwriting what is there, and reports progress, errors and
// overwrite questions through its events. Every entry is checked before
// anything is written: a name that is absolute, has a drive, a ".." or "."
// part (after "\" became "/"), a symbolic link, a path through an existing
// symbolic link, or a breach of the limits or of the free space refuses the
// whole archive. Files get mode 0644, or 0755 when the archive marks them
// executable; folders 0755; never a set-id bit. An entry that fails its check
// part way stops the unpacking and leaves the files written before it.
class TInstalator {
public:
    using ProgressEvent = std::function<void(const QString& file, qint64 maximum, qint64 position)>;
    using ErrorEvent = std::function<void(int code, const QString& message)>;
    // OVERWRITE comes in true; set it false to keep the file there.
    using OverwriteEvent = std::function<void(const QString& file, int index, bool& overwrite, bool older)>;

    explicit TInstalator(IOperator* op = nullptr, TInstallLimits limits = {});
    virtual ~TInstalator() = default;

    // An archive that exists replaces the one before; a missing path changes nothing.
    void setZIPName(const QString& path);
    const QString& zipName() const { return FZIPName; }

    QString FDestination;
    ProgressEvent FOnProgress;
    ErrorEvent FOnErrorInstall;
    OverwriteEvent FOnOverwrite;

    bool install();

    // After install: the files written, and the entry that refused the archive.
    const QStringList& writtenFiles() const { return m_written; }
    const QString& refusedEntry() const { return m_refused; }

protected:
    // The overwrite question for FILE, the INDEX-th entry; forwards to FOnOverwrite.
    virtual void sobreescribir(const QString& file, int index, bool& overwrite, bool older);

private:
    bool fail(TInstallError code, const QString& entry, const QString& why);

    IOperator* m_operator;
    TInstallLimits m_limits;
    QString FZIPName;
    qint64 FAcumulateUnZIP = 0;
    qint64 FSizeZip = 0;
    QStringList m_written;
    QString m_refused;
};

// An archive entry's name as the installer writes it ("\" made "/"); empty
// when it may not be written below a folder.
QString installableEntryName(const QString& name);

}  // namespace tessaly
