#include "platform/engine/scroll_rect.h"

#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/engine/testing/engine_scope.h"

namespace engine {
namespace {

using testing::EngineScope;

TEST(EngineScrollRect, DragsItsContentOnTheAxesThatScrollWhileEnabled) {
    EngineScope engine;
    auto view = SceneObject::Create("ScrollRect");
    auto scroll = view->AddComponent<ScrollRect>();
    auto content = view->CreateChild("Content")->AddComponent<RectTransform>();
    EXPECT_FALSE(scroll->Drag({1.0f, 1.0f})) << "no content";
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    EXPECT_TRUE(scroll->Drag({5.0f, 30.0f}));
    EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0.0f, 30.0f));
    scroll->SetVertical(false);
    EXPECT_FALSE(scroll->Drag({5.0f, 30.0f}));
    scroll->SetVertical(true);
    scroll->SetEnabled(false);
    EXPECT_FALSE(scroll->Drag({0.0f, 30.0f}));
    EXPECT_EQ(content->AnchoredPosition(), glm::vec2(0.0f, 30.0f));
}

}  // namespace
}  // namespace engine
