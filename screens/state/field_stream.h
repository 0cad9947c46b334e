#pragma once

#include <memory>

#include "platform/rx/creation.h"
#include "platform/rx/observable.h"

namespace screens {

// The stream that an injected field holds, looked up when the pipeline subscribes instead of being held by the
// pipeline. The level-flow streams read one another in rings (the load and the retries, the next level and the
// completed games); holding each other's pointers in their pipelines would keep them all alive for ever.
template <class TStream>
auto FromField(const std::shared_ptr<TStream>& field) {
    const std::shared_ptr<TStream>* source = &field;
    return rx::Defer([source] { return rx::From(*source); });
}

}  // namespace screens
