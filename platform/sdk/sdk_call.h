#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the SDK stand-ins keep of the calls made to them, so that tests can read what the program asked for.

namespace sdk {

// One call made to an SDK: its name and its arguments as text.
struct SdkCall {
    std::string Method;
    std::vector<std::string> Arguments;
    bool operator==(const SdkCall&) const = default;
};

// The calls of one SDK in the order they were made. The program's own instances keep nothing, so a long run
// does not grow; the instances tests make keep every call.
class CallRecorder {
public:
    explicit CallRecorder(bool recording = true) : recording_(recording) {}

    void Record(std::string method, std::vector<std::string> arguments = {}) {
        if (recording_)
            calls_.push_back({std::move(method), std::move(arguments)});
    }

    bool IsRecording() const { return recording_; }
    void SetRecording(bool recording) { recording_ = recording; }

    // Every call so far, in order.
    const std::vector<SdkCall>& Calls() const { return calls_; }
    // The calls of one method, in order.
    std::vector<SdkCall> CallsOf(std::string_view method) const {
        std::vector<SdkCall> found;
        for (const SdkCall& call : calls_) {
            if (call.Method == method)
                found.push_back(call);
        }
        return found;
    }
    void Clear() { calls_.clear(); }

private:
    bool recording_;
    std::vector<SdkCall> calls_;
};

}  // namespace sdk
