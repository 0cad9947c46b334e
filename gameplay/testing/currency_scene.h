/*
 * Sets up an engine scene in which soft-currency icons can fly, so that a test can watch them
 * land. The source icon hangs under a stored object, the pool is filled with inactive copies of it
 * placed on the canvas, and the animator draws on that pool. An observer on the animator adds one
 * to the arrival count for each increment signal. The factory and the observer both hold `this`,
 * so a scene must stay at the address where it was built.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/canvas.h"
#include "platform/engine/graphics.h"
#include "platform/engine/object.h"
#include "platform/engine/particles.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"
#include "ui/soft_currency_icon.h"
#include "ui/testing/soft_currency_icon_fixture.h"

namespace gameplay::testing {

// A canvas with soft-currency icons, a pool of ten flying copies and the flying-icon animator, counting the
// icons that land. Build it inside an engine scope.
struct CurrencyScene {
    std::shared_ptr<engine::SceneObject> stored = engine::SceneObject::CreateStored("Stored");
    std::shared_ptr<engine::SceneObject> canvasObject = engine::SceneObject::Create("Canvas");
    std::shared_ptr<ui::SoftCurrencyIcon> source;
    std::shared_ptr<ui::SoftCurrencyIcon::Pool> pool = std::make_shared<ui::SoftCurrencyIcon::Pool>();
    std::shared_ptr<ui::SoftCurrencyIncrementAnimatorScript> animator;
    int arrivals = 0;
    rx::Subscription arrivalSubscription;

    CurrencyScene() {
        canvasObject->AddComponent<engine::Canvas>();
        source = MakeIcon("Source", stored.get());
        pool->SetFactory([this] {
            auto copy = engine::Instantiate(*source, canvasObject.get());
            copy->Owner().SetActive(false);
            return copy;
        });
        // Runs after SetFactory, because the ten copies come from that factory.
        pool->Prewarm(10);
        animator = std::make_shared<ui::SoftCurrencyIncrementAnimatorScript>(pool);
        arrivalSubscription = animator->Subscribe(rx::MakeObserver<ui::IncrementSoftCurrencySignal>(
            [this](const ui::IncrementSoftCurrencySignal&) { ++arrivals; }));
    }
    // Ends the watch before the members go, since the observer writes to `arrivals`.
    ~CurrencyScene() { arrivalSubscription->Dispose(); }

    std::shared_ptr<ui::SoftCurrencyIcon> MakeIcon(const std::string& name, engine::SceneObject* parent = nullptr) {
        return ui::testing::MakeSoftCurrencyIcon(name, parent != nullptr ? parent : canvasObject.get());
    }

    // Names count up from zero: MakeTexts("Price", 3) gives Price0, Price1 and Price2, and a count
    // of zero gives an empty list.
    std::vector<std::shared_ptr<engine::Text>> MakeTexts(const std::string& name, int count) {
        std::vector<std::shared_ptr<engine::Text>> texts;
        for (int i = 0; i < count; ++i) {
            auto object = engine::SceneObject::Create(name + std::to_string(i), canvasObject.get());
            object->AddComponent<engine::RectTransform>();
            texts.push_back(object->AddComponent<engine::Text>());
        }
        return texts;
    }
};

}  // namespace gameplay::testing
