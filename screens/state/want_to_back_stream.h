#pragma once

#include "contracts/screens/back_key_and_quit.h"
#include "framework/abstract_streams.h"
#include "platform/di/injection.h"

namespace screens {

// One value in each frame in which the back key (Escape, which the Android back button sends) went down. Holding
// the key gives nothing more.
class WantToBackStream final : public framework::AbstractHotStream<rx::Unit>, public IWantToBackStream {
public:
    using Contracts = di::Contracts<IWantToBackStream>;

protected:
    rx::Observable<rx::Unit> Describe() override;
};

}  // namespace screens
