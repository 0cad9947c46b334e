/*
 * Each click on the consent text is matched against the links at the current pointer position. A
 * miss is -1 and is dropped; a hit is an index into the text's links, whose id the localization
 * manager turns into the address to open.
 */
#include "services/gdpr/gdpr_popup_controllers.h"

#include <vector>

#include "platform/engine/input.h"

namespace services {

// A bound opener is kept; otherwise the default instance is fetched at the first opened link and
// reused.
sdk::UrlOpener& GdprOpenLinkOnlineController::Opener() {
    if (!urlOpener_)
        urlOpener_ = sdk::UrlOpener::DefaultInstance();
    return *urlOpener_;
}

void GdprOpenLinkOnlineController::InitializeController() {
    Disposable->Add(topTextButton_->OnClick()
                        .Select([this](rx::Unit) {
                            return engine::TextUtilities::FindIntersectingLink(
                                *topText_, engine::Input::MousePosition(), popupCamera_.get());
                        })
                        .Where([](int link) { return link != -1; })
                        .Subscribe([this](int link) {
                            const std::vector<engine::TextLinkInfo> links = topText_->LinkInfo();
                            Opener().OpenURL(
                                localizationManager_->Get(links.at(static_cast<std::size_t>(link)).LinkId));
                        }));
}

}  // namespace services
