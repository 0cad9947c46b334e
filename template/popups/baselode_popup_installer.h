#pragma once

#include "framework/di_container_extensions.h"
#include "platform/di/container.h"
#include "screens/popups/popup_installer.h"
#include "template/popups/baselode_popup_controller.h"
#include "template/popups/want_to_hide_popup_stream.h"
#include "template/popups/want_to_show_popup_stream.h"

namespace baselode {

// The template's popups: their requests and closings, their content, and the popup controller over their kinds.
// There is no popup service.
template <class TLevelSaveData, class TLevelConfigData>
class BaselodePopupInstaller final : public di::Installer {
public:
    void InstallBindings() override {
        using Bind = framework::DiContainerExtensions;
        auto& container = GetContainer();
        Bind::BindStream<WantToShowPopupStream<TLevelConfigData>>(container);
        Bind::BindStream<WantToHidePopupStream>(container);
        Bind::BindController<BaselodePopupController<TLevelSaveData, TLevelConfigData>>(container);
        container.template Install<screens::PopupInstaller<PopupType>>();
    }
};

}  // namespace baselode
