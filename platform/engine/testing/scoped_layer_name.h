#pragma once

#include <string>
#include <utility>

#include "platform/engine/scene_object.h"

namespace engine {

// Names a layer for the lifetime of a test scope; the previous name (empty for a free layer) comes back after.
class ScopedLayerName {
public:
    ScopedLayerName(int layer, std::string name) : layer_(layer), previous_(LayerMask::LayerToName(layer)) {
        LayerMask::SetLayerName(layer, std::move(name));
    }
    ~ScopedLayerName() { LayerMask::SetLayerName(layer_, previous_); }
    ScopedLayerName(const ScopedLayerName&) = delete;
    ScopedLayerName& operator=(const ScopedLayerName&) = delete;

private:
    int layer_;
    std::string previous_;
};

}  // namespace engine
