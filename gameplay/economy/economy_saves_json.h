#pragma once

#include <string>
#include <string_view>

#include "contracts/gameplay/running_levels.h"
#include "contracts/gameplay/user_attributes.h"

// The texts of "userAttributes.json" and "allRunningLevels.json": written indented (two spaces) in debug builds
// and on one line otherwise; read with json::ReadMember. A text that is not such a file raises json::SyntaxError
// or json::FieldError, whose messages name the place and never a value.

namespace gameplay {

std::string WriteUserAttributesJson(const UserAttributes& attributes);
// Members missing from the file stay 0; Check is left to the caller.
UserAttributes ReadUserAttributesJson(std::string_view text);

std::string WriteAllRunningLevelsJson(const SaveAllRunningLevels& saves);
// Every member is required: a file that lacks one was not written by this game.
SaveAllRunningLevels ReadAllRunningLevelsJson(std::string_view text);

}  // namespace gameplay
