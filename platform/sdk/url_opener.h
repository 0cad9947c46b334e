#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/sdk_call.h"

// The engine's URL opener: hands an address (a web page, the store page, a mailto: link) to the device, which
// opens it in the application that serves it. Nothing is opened from this build; the stand-in records the
// addresses. Main thread only.

namespace sdk {

class UrlOpener {
public:
    // Records every address.
    UrlOpener() = default;
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // The program's instance; it records nothing.
    static std::shared_ptr<UrlOpener> DefaultInstance();

    void OpenURL(const std::string& url);

    // Calls: "OpenURL" (the address).
    const std::vector<SdkCall>& Calls() const { return calls_.Calls(); }
    std::vector<SdkCall> CallsOf(std::string_view method) const { return calls_.CallsOf(method); }
    // The addresses opened, in order.
    std::vector<std::string> OpenedUrls() const;
    void ClearCalls() { calls_.Clear(); }

private:
    explicit UrlOpener(bool recording) : calls_(recording) {}

    CallRecorder calls_;
};

}  // namespace sdk
