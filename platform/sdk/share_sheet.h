#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/sdk_call.h"

// The device's native share sheet: a share request gets a subject and a text, then shows the sheet; nothing is
// reported back. No sheet exists in this build; the stand-in records the requests. Main thread only.

namespace sdk {

// What one shown request shared.
struct SharedContent {
    std::string Subject;
    std::string Text;
    bool operator==(const SharedContent&) const = default;
};

class ShareSheet {
public:
    // One share request; it reaches the sheet when shown. A request that outlives its sheet does nothing.
    class Request {
    public:
        Request& SetSubject(std::string subject);
        Request& SetText(std::string text);
        void Share();

    private:
        friend class ShareSheet;
        explicit Request(std::weak_ptr<CallRecorder> calls) : calls_(std::move(calls)) {}

        std::weak_ptr<CallRecorder> calls_;
        SharedContent content_;
    };

    // Records every request.
    ShareSheet() = default;
    ShareSheet(const ShareSheet&) = delete;
    ShareSheet& operator=(const ShareSheet&) = delete;

    // The program's instance; it records nothing.
    static std::shared_ptr<ShareSheet> DefaultInstance();

    Request Create();

    // Calls: "Create", "SetSubject" (subject), "SetText" (text), "Share" (subject, text).
    const std::vector<SdkCall>& Calls() const { return calls_->Calls(); }
    std::vector<SdkCall> CallsOf(std::string_view method) const { return calls_->CallsOf(method); }
    // What each shown request carried, in order.
    std::vector<SharedContent> Shown() const;
    void ClearCalls() { calls_->Clear(); }

private:
    explicit ShareSheet(bool recording) : calls_(std::make_shared<CallRecorder>(recording)) {}

    std::shared_ptr<CallRecorder> calls_ = std::make_shared<CallRecorder>();
};

}  // namespace sdk
