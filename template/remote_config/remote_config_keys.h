#pragma once

#include "data/remote_config/remote_config_keys.h"

namespace baselode {

// The key texts of the template game's remote-configuration values are the game's: one spelling for both, so a
// key can never drift between them.
using RemoteConfigKeys = data::RemoteConfigKeys;

}  // namespace baselode
