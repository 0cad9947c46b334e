/*
 * Turns the per-frame update into a unit value for each frame in which Escape went down, dropping
 * the counter.
 */
#include "screens/state/want_to_back_stream.h"

#include <cstdint>

#include "platform/engine/input.h"
#include "platform/rx/rx.h"

namespace screens {

rx::Observable<rx::Unit> WantToBackStream::Describe() {
    return rx::EveryUpdate()
        .Where([](std::int64_t) { return engine::Input::GetKeyDown(engine::KeyCode::Escape); })
        .AsUnitObservable();
}

}  // namespace screens
