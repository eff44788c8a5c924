#pragma once

#include "core/token/ITokenBridge.h"

namespace tessaly {

class ICFSessionManager;
class ICryptoImplementor;

// The feature switches of the main window: each one missing is written with its default at start.
void writeFeatureSwitchDefaults(ICFSessionManager& settings);

// Off-line mode persists across runs in the root setting "WithoutConexion" ("1"/"0").
bool storedOffline(ICFSessionManager& settings);
void storeOffline(ICFSessionManager& settings, bool offline);

// updateValuesProxy: the proxy the token library uses for its uploads — the
// workstation's own (root settings proxy_host, proxy_port default "8080",
// proxy_auten "1" with proxy_user and the deciphered proxy_password), or the
// system's when "chkConfigIE" is "1". None set gives an empty host.
TBridgeProxy cryptoPlatformProxy(ICFSessionManager& settings, ICryptoImplementor& cipher);

}  // namespace tessaly
