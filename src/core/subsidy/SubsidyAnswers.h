#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <array>

namespace tessaly {

class TDM;

// The keys of the subsidy answers in subvencion2007 (idKEY).
enum TSubsidyKey : int {
    ksNEMPLEADOS = 4,
    ksSECTORACTIVIDAD = 5,
    ksVOLUMENNEGOCIOS = 6,
    ksBALANCEGENERAL = 7,
    ksADLS = 8,
    ksLAN = 9,
    ksNORDENADORES = 10,
    ksNTELEFONOS = 11,
    ksWEB = 12,
    ksCPSEDEPRINCIPAL = 13,
    ksNFACTURAS = 14,
    ksNEMPRESAS = 15,
    // Aid N (0 to 3) keeps its four values at ksCONCEDENTE1 + 4 * N onwards.
    ksCONCEDENTE1 = 17,
    ksOBJAYUDA1 = 18,
    ksIMPORTEAYUDA1 = 19,
    ksTIPO1 = 20,
    ksTIPO4 = 32,
};

// Whether KEY is one the subsidy stores (4 to 15, 17 to 32).
bool isSubsidyKey(int key);

// One de-minimis aid the applicant declares.
struct TSubsidyAid {
    QString grantingBody;  // ORG.CONDEDENTE
    QString purpose;       // AYUDA
    QString amount;        // IMPORTE (€)
    bool loan = true;      // "Prestamo" (P), else "Subvención" (S)
};

// The questionnaire and the de-minimis declaration of one dossier.
struct TSubsidyAnswers {
    QMap<int, QString> questionnaire;  // keys 4 to 15
    bool declaresOtherAid = false;
    std::array<TSubsidyAid, 4> aid;

    // The rows the answers store, in order: keys 4 to 15 always; with other
    // aid declared, the four keys of each aid whose granting body is given.
    QList<QPair<int, QString>> rows() const;
    // Reads the answers back from stored rows (an aid whose granting body is
    // stored marks other aid declared; its kind is a subsidy only for "S").
    static TSubsidyAnswers fromRows(const QMap<int, QString>& rows);
    // Sets one answer by its key (isSubsidyKey); an aid key also declares other aid.
    void set(int key, const QString& value);
};

// The answers of a dossier in the store, kept in subvencion2007.
class SubsidyAnswersStore {
public:
    explicit SubsidyAnswersStore(TDM& tdm) : m_tdm(tdm) {}

    // The stored rows of dossier CODE, by key.
    QMap<int, QString> rows(qint64 code) const;
    TSubsidyAnswers load(qint64 code) const { return TSubsidyAnswers::fromRows(rows(code)); }
    // Deletes the dossier's rows and appends the answers' rows, in one
    // transaction; the window's view of the table follows.
    void store(qint64 code, const TSubsidyAnswers& answers);

private:
    TDM& m_tdm;
};

}  // namespace tessaly
