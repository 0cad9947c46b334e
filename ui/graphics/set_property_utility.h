#pragma once

#include <memory>

#include "platform/engine/color.h"

namespace ui {

// Setters that store a value only when it differs, and say whether they did.
struct SetPropertyUtility {
    template <class T>
    static bool SetStruct(T& current, const T& value) {
        if (current == value)
            return false;
        current = value;
        return true;
    }
    // Objects compare by identity; two empty references are equal.
    template <class T>
    static bool SetClass(std::shared_ptr<T>& current, const std::shared_ptr<T>& value) {
        if ((!current && !value) || (current && current == value))
            return false;
        current = value;
        return true;
    }
    static bool SetColor(engine::Color& current, const engine::Color& value) {
        if (current.r == value.r && current.g == value.g && current.b == value.b && current.a == value.a)
            return false;
        current = value;
        return true;
    }
};

}  // namespace ui
