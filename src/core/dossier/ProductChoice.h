#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tessaly {

class SqlCipherDatabase;
struct TDossierWindowState;

// Which RA operator the certificate makes of its holder.
struct TOperatorKinds {
    bool ARRN1 = false;  // RA operator of level 1
    bool RDE = false;    // RDE operator
    bool ARRN2 = false;  // RA operator of level 2
};

struct TProductType {
    QString code;
    QString label;
};

// The product dialog's rules ("Solicitud de Servicio."): the types offered
// to an operator in a country, each type's variants, modalities and key
// choices, the checks before accepting, and what the choice hands to the
// data module for the new dossier.
namespace productchoice {

inline const QString kStandardMode = QStringLiteral("Modo estándar");
inline const QString kImmediateMode = QStringLiteral("Certificado de Corto Plazo de Vigencia.");
inline const QString kLevel2Mode = QStringLiteral("Certificado AR Nivel 2");
inline const QString kSha256Rsa2048 = QStringLiteral("SHA-256 RSA 2048 bits");

// The rows of tipocert with Order2Show above 0, in that order: code and concept.
QList<QPair<QString, QString>> typeRows(SqlCipherDatabase& database);
// CargarOpciones: the types offered, labelled; express kinds 2 and 3 consider AA only.
QList<TProductType> offeredTypes(const QList<QPair<QString, QString>>& rows, const TOperatorKinds& kinds,
                                 const QString& isoCountry, int expressKind);
// The variant list shown beside a type (empty for most types).
QStringList variants(const QString& type);
// MontarPerfiles. LEVEL1 is whether the operator's certificate carries an RA
// level-1 record or names a responsible for the recognition report.
QStringList modalities(const QString& type, const QString& isoCountry, bool level1);
// CargarEncriptacionesLongitudes; VARIANT is -1 while none is chosen.
QStringList keyChoices(const QString& type, int variant);

// What accepting answers: go on, stop with a message, ask first, or tell first.
struct TAcceptStep {
    enum class Kind { Accept, Stop, Confirm, Notice } kind = Kind::Accept;
    QString message;
};
// baceptarClick's checks in their order; KEY is -1 without a key choice.
QList<TAcceptStep> acceptSteps(const QString& type, int variant, int key);

// The choice the operator accepted.
struct TProductSelection {
    QString type;
    int variant = -1;
    QString modality = kStandardMode;
    int keyNumber = 3;  // 1: 1024 SHA-1, 2: 2048 SHA-1, 3: "SHA-256 RSA 2048 bits"
};
// What the product choice hands on to the new dossier: the profile list (REAC, CERTINMEDIATO
// in "es"), the server or seat kind, key length and algorithm.
void applySelection(const TProductSelection& selection, const QString& isoCountry, TDossierWindowState& state);

}  // namespace productchoice
}  // namespace tessaly
