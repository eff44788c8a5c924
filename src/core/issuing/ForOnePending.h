#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessaly {

class ICFSessionManager;

// One representation request waiting for its certificate.
struct TForOneEntry {
    QString localizador;  // Codigo-AR, which names the entry
    QString commonName;
    QByteArray signedRequest;
    bool deleted = false;
    // "CN(L)", as the processing dialog lists it.
    QString description() const { return commonName + QLatin1Char('(') + localizador + QLatin1Char(')'); }
};

// A localizador as the dossiers make it: digits, a dash, digits.
bool isForOneLocalizador(const QString& localizador);

// "pendendForOne.xml": the representation requests made without a
// certificate, in insertion order, each signed request under the text
// cipher. The file is replaced whole on every save, so a crash leaves the
// old list or the new one, never half of either.
class TForOnePendingList {
public:
    // The list in FOLDER ("Halvard/CA/data/licenses/" of the operator token's
    // storage), deciphered with KEY.
    TForOnePendingList(QString folder, QString key);

    // Where the list lives: the operator token's storage, else the workstation folder.
    static QString folderFor(const QString& tokenMount, const QString& workstationFolder);
    // The cipher key, setting FORONE/key.
    static QString keyFrom(ICFSessionManager* settings);

    QString filePath() const;
    // False when the file exists and is not a list (then nothing is loaded).
    bool load();
    bool save() const;

    const QList<TForOneEntry>& entries() const { return m_entries; }
    // The entries not marked deleted, sorted by their description.
    QList<TForOneEntry> pending() const;
    const TForOneEntry* find(const QString& localizador) const;

    // AddPendendCertificateForOne: the same localizador replaces the last
    // entry that has it (and makes it pending again); else a new entry.
    // True when it replaced one.
    bool add(const TForOneEntry& entry);
    bool markDeleted(const QString& localizador);
    void removeDeleted();

private:
    QString m_folder;
    QString m_key;
    QList<TForOneEntry> m_entries;
};

}  // namespace tessaly
