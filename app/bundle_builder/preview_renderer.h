#pragma once

#include <memory>

#include "platform/engine/color.h"
#include "platform/engine/graphics.h"
#include "platform/engine/mesh.h"

namespace bundle_builder {

// A level's preview: the sculpture seen from the front, turned a little and from a little above, lit from the
// upper left, filling a square picture of `size` pixels on a transparent ground. Painted with the texture (by
// the sculpture's uvs) when one is given, else with `color`. Drawn at twice the size and reduced, for smooth
// edges.
std::shared_ptr<engine::Texture2D> RenderPreview(const engine::Mesh& sculpture,
                                                 const std::shared_ptr<engine::Texture2D>& texture,
                                                 const engine::Color& color, int size);

}  // namespace bundle_builder
