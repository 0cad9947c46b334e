#pragma once

#include <memory>
#include <string>

#include "ads/attribution/adjust_controllers.h"
#include "data/catalogue/game_configuration.h"
#include "platform/rx/subject.h"

// Shared fakes of the analytics and attribution tests.

namespace ads::testing {

// The generic measurement code's level record in tests.
struct TestLevel {
    bool operator==(const TestLevel&) const = default;
};
using TestLevelPtr = std::shared_ptr<data::ILevelConfiguration<TestLevel>>;

inline TestLevelPtr MakeLevel(int levelIndex, std::string id) {
    return std::make_shared<data::LevelConfiguration<TestLevel>>(levelIndex, std::move(id), "category", TestLevel{},
                                                                 false, 0, false);
}

// An advertising id the test sets.
class FakeAdjustAdIdController final : public IAdjustAdIdController {
public:
    std::shared_ptr<rx::IReadOnlyReactiveProperty<std::string>> AdjustAdid() const override {
        return adid.AsReadOnly();
    }

    rx::ReactiveProperty<std::string> adid;
};

}  // namespace ads::testing
