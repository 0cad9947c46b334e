#pragma once

#include "ui/graphics/image_norvantic_control.h"
#include "ui/graphics/set_property_utility.h"

// Scenes refer to either copy of the image control; each copy keeps its own class-wide state (its waiting list
// and atlas listener), so the two behave as two separate classes.
namespace ui::Misc {

using ui::SetPropertyUtility;

class ImageNorvantic final : public ImageNorvanticControl {
public:
    ImageNorvantic() : ImageNorvanticControl(ClassState()) {}
    ImageNorvantic(const ImageNorvantic&) = default;

    static ImageNorvanticClassState& ClassState() {
        static ImageNorvanticClassState state;
        return state;
    }
};

}  // namespace ui::Misc

namespace ui::Tessaroon::Scripts::Misc {

using ui::SetPropertyUtility;

class ImageNorvantic final : public ImageNorvanticControl {
public:
    ImageNorvantic() : ImageNorvanticControl(ClassState()) {}
    ImageNorvantic(const ImageNorvantic&) = default;

    static ImageNorvanticClassState& ClassState() {
        static ImageNorvanticClassState state;
        return state;
    }
};

}  // namespace ui::Tessaroon::Scripts::Misc
