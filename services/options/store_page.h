#pragma once

#include <string_view>

namespace services {

// The game's page in the application store: where the rate button leads and the link the share invitation
// carries when their texts have no translation.
inline constexpr std::string_view GameStorePageUrl = "https://play.google.com/store/apps/details?id=com.tessaroon.game";

}  // namespace services
