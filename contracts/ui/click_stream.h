#pragma once

#include "platform/rx/observable.h"

namespace ui {

// What a consumer of clicks needs of a button: its clicks, not the component that makes them.
class IClickStream {
public:
    virtual ~IClickStream() = default;

    // One value per click; hot, never completes.
    [[nodiscard]] virtual rx::Observable<rx::Unit> OnClickAsObservable() const = 0;
};

}  // namespace ui
