#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/rx/observer.h"

// The money of a tap on the sculpture, by the number of completed levels.

namespace gameplay {

struct Variant {
    std::int32_t MinCompletedLevel = 0;
    // -1: no upper bound.
    std::int32_t MaxCompletedLevel = 0;
    // Internal money units per tap.
    double Money = 0.0;

    bool operator==(const Variant&) const = default;
};

class InGameClickSculptureConfiguration {
public:
    std::vector<Variant> variants;

    // The first row whose bounds (both inclusive) hold the count, else the last row; 0 for a table without rows.
    double GetClickMoneyFromNbCompletedLevel(std::int32_t nbCompletedLevels) const;

    // The table of a JSON text ({"moneyvariants": [{"mincl", "maxcl", "money"}, ...]}); json errors name the
    // field.
    static InGameClickSculptureConfiguration Parse(std::string_view text);
    // The remote table, or the built-in one with a warning when the remote text does not parse or has no rows.
    static InGameClickSculptureConfiguration FromRemoteText(std::string_view remoteText);

    bool operator==(const InGameClickSculptureConfiguration&) const = default;
};

// The world-space point of each tap that hits the carved block.
class IClickInGameSculptureStream : public virtual rx::IObservable<glm::vec3> {};

}  // namespace gameplay
