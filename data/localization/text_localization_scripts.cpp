/*
 * Subscribes a text script to the ready stream when it starts, once both injected pointers are
 * known to be there. Each value then replaces the text, and the subscription ends with the script.
 */
#include "data/localization/text_localization_scripts.h"

#include <typeinfo>

#include "framework/exceptions.h"
#include "platform/di/type_name.h"
#include "platform/engine/scene_object.h"
#include "platform/rx/rx.h"

namespace data {

void AbstractTextLocalizationScript::Start() {
    if (!localizationManager_ || !localizationManagerReadyStream_) {
        throw framework::NullReferenceException(di::ShortTypeName(typeid(*this)) + " on '" + Owner().Name() +
                                                "' has no localization manager: it was not injected");
    }
    engine::AddTo(rx::From(localizationManagerReadyStream_).Subscribe([this](rx::Unit) {
        // Read on each value, so a key changed later counts from the next one.
        if (!Key.empty())
            Text = localizationManager_->Get(Key);
    }),
                  *this);
}

}  // namespace data
