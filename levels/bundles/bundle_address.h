#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace levels {

// A download address or bundle-set version that is refused.
class BundleAddressError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Where the bundles of a bundle-set version are downloaded from. The remote values that make the address are
// outside data, so they are checked before any request is made:
//   - the base address is https://host[:port]/path, with a host of letters, digits, '.' and '-' (or an IPv6
//     address in brackets), a path of letters, digits and "-._~/", no "." or ".." part, no credentials, query,
//     fragment or percent escape; plain http only to a loopback host (127.0.0.1, localhost, [::1]) and only
//     while the loopback setting allows it (tests serve bundles from loopback);
//   - the version is a plain number, 1 to 9 ASCII digits.
struct BundleAddress {
    BundleAddress() = delete;

    // base + "assetbundles-" + version + "/", with a "/" put between when the base does not end in one.
    static std::string VersionedBasePath(const std::string& basePath, const std::string& version);
    // versionedBase + platform folder + "/" + key (no extension); BundleKeyError for a key that is not one.
    static std::string BundleUrl(const std::string& versionedBasePath, const std::string& key);

    static void CheckBaseAddress(std::string_view address);
    static void CheckVersion(std::string_view version);

    // Off unless a test turns it on (levels/testing: ScopedLoopbackHttpAllowed). Returns the previous setting.
    static bool SetLoopbackHttpAllowed(bool allowed);
    static bool LoopbackHttpAllowed();
};

}  // namespace levels
