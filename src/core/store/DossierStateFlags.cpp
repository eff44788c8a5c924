/*
 * Translates between the state text and the boxes; both directions first pass the text through
 * readable, so positions 1 to 5 can be indexed.
 */
#include "core/store/DossierStateFlags.h"

#include "core/store/DossierSchema.h"

namespace tessaly {
namespace {

// Short texts are filled with zeros on the right, so "01" becomes "01000"; longer ones keep their
// tail.
QString readable(const QString& state) {
    const QString trimmed = state.trimmed();
    return (trimmed.isEmpty() ? kEmptyDossierState : trimmed)
        .leftJustified(kEmptyDossierState.size(), QLatin1Char('0'));
}

}  // namespace

TDossierStateFlags TDossierStateFlags::fromText(const QString& estadoExpediente) {
    const QString state = readable(estadoExpediente);
    const auto at = [&state](int position) { return state.at(position - 1); };
    return {at(1) == QLatin1Char('0'), at(2) == QLatin1Char('1'), at(4) == QLatin1Char('1'), at(5) == QLatin1Char('1')};
}

QString TDossierStateFlags::writtenInto(const QString& estadoExpediente) const {
    QString state = readable(estadoExpediente);
    const auto put = [&state](int position, bool on) {
        state[position - 1] = on ? QLatin1Char('1') : QLatin1Char('0');
    };
    // For example, "10000" with webRequest and alert set becomes "11001".
    put(2, webRequest);
    put(4, accepted);
    put(5, alert);
    return state;
}

}  // namespace tessaly
