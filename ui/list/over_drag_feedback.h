#pragma once

#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/rect_transform.h"
#include "platform/tween/shortcuts.h"
#include "platform/tween/tween.h"

namespace ui {

// The feedback of a list pulled past its ends: the indicator of that end stretches vertically towards
// s(x) = (1 / (1 + e^-x) - 0.5) x 2 of half the amount, then falls back. A positive amount pulls at the top, a
// negative one at the bottom; exactly 0 drives both indicators.
struct OverDragFeedback {
    OverDragFeedback() = delete;

    static constexpr float StretchDuration = 0.05f;
    static constexpr float ReleaseDelay = 0.2f;
    static constexpr float ReleaseDuration = 1.0f;

    static float Stretch(float x) { return (1.0f / (1.0f + std::exp(-x)) - 0.5f) * 2.0f; }

    static void Play(const engine::Ref<engine::RectTransform>& top, const engine::Ref<engine::RectTransform>& bottom,
                     float overDrag) {
        if (overDrag >= 0.0f)
            StretchIndicator(top, Stretch(0.5f * overDrag));
        if (overDrag <= 0.0f)
            StretchIndicator(bottom, Stretch(-0.5f * overDrag));
    }

private:
    static void StretchIndicator(const engine::Ref<engine::RectTransform>& indicator, float scale) {
        const auto target = indicator.Lock();
        if (!target)
            return;
        tween::Tweens::Instance().Kill(target.get());
        engine::Ref<engine::RectTransform> weak = target;
        (void)tween::ScaleY(target, scale, StretchDuration).OnComplete([weak] {
            if (const auto alive = weak.Lock())
                (void)tween::ScaleY(alive, 0.0f, ReleaseDuration).SetDelay(ReleaseDelay);
        });
    }
};

}  // namespace ui
