#pragma once

#include <QList>
#include <QString>

namespace tessaly {

class ICFSessionManager;

// The feature switches of the main window, read from the settings store;
// each one missing is written with its default at start.
struct TFeatureSwitch {
    QString section;
    QString key;
    QString defaultValue;
};
const QList<TFeatureSwitch>& featureSwitches();
void writeFeatureSwitchDefaults(ICFSessionManager& settings);
// SECTION/Estado is "On".
bool switchOn(ICFSessionManager& settings, const QString& section);

// Off-line mode persists across runs in the root setting "WithoutConexion" ("1"/"0").
bool storedOffline(ICFSessionManager& settings);
void storeOffline(ICFSessionManager& settings, bool offline);

}  // namespace tessaly
