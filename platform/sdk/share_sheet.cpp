/*
 * Share requests log each step to the recorder of the sheet that made them, held weakly, and the
 * shown contents are rebuilt from the "Share" entries of that log.
 */
#include "platform/sdk/share_sheet.h"

#include <utility>

namespace sdk {

ShareSheet::Request& ShareSheet::Request::SetSubject(std::string subject) {
    if (const auto calls = calls_.lock())
        calls->Record("SetSubject", {subject});
    // Moved last, because the recorder needs the text first.
    content_.Subject = std::move(subject);
    return *this;
}

ShareSheet::Request& ShareSheet::Request::SetText(std::string text) {
    if (const auto calls = calls_.lock())
        calls->Record("SetText", {text});
    content_.Text = std::move(text);
    return *this;
}

void ShareSheet::Request::Share() {
    if (const auto calls = calls_.lock())
        calls->Record("Share", {content_.Subject, content_.Text});
}

std::shared_ptr<ShareSheet> ShareSheet::DefaultInstance() {
    // Plain new, since make_shared cannot reach the private constructor.
    static const std::shared_ptr<ShareSheet> instance(new ShareSheet(false));
    return instance;
}

ShareSheet::Request ShareSheet::Create() {
    calls_->Record("Create");
    return Request(calls_);
}

std::vector<SharedContent> ShareSheet::Shown() const {
    std::vector<SharedContent> shown;
    // Share logs subject then text, empty when unset, so both indexes exist.
    for (const SdkCall& call : calls_->CallsOf("Share"))
        shown.push_back({call.Arguments.at(0), call.Arguments.at(1)});
    return shown;
}

}  // namespace sdk
