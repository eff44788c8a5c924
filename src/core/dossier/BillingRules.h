#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

class TDM;

// The five collection modes of "Gestión de Cobros", by number (cobrador).
QStringList collectionModeTexts();
inline constexpr int kPrepaidCodeMode = 3;

// UpdateInfoFacturacion on the current dossier, before it is saved: the
// authority bills the certificate itself exactly in mode 0 (chk_cbr_scert),
// and the prepaid code is kept only in the prepaid mode. True when it changed a field.
bool UpdateInfoFacturacion(TDM& tdm);

// The prepaid-codes service: the code and the authority's locator give its
// answer ("OK", "KO0" … "KO8", "KO"); an unreachable service answers "KO100".
using TPrepaidCodeCheck = std::function<QString(const QString& code, const QString& locator)>;

// CheckCodePrepay: in the prepaid mode, the dossier's code checked with the
// service; the operator's message for an invalid one, empty when valid or
// when the mode asks for none.
QString CheckCodePrepay(TDM& tdm, const QString& locator, const TPrepaidCodeCheck& check);
// The message of the service's ANSWER (compared upper-cased); empty for "OK".
QString prepaidCheckMessage(const QString& answer);

}  // namespace tessaly
