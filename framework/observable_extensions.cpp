#include "framework/observable_extensions.h"

#include "platform/rx/rx.h"

namespace framework {

rx::Observable<rx::Unit> ObservableHelper::OnKeyDownDebug(int /*keyCode*/) {
    // This build never runs inside the editor.
    return rx::Never<rx::Unit>();
}

}  // namespace framework
