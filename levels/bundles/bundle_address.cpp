#include "levels/bundles/bundle_address.h"

#include <atomic>

#include <fmt/format.h>

#include "levels/bundles/asset_names.h"

namespace levels {

namespace {

std::atomic<bool> loopbackHttpAllowed{false};

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

[[noreturn]] void Refuse(const std::string& why) {
    throw BundleAddressError("The bundle download address is refused: " + why);
}

}  // namespace

bool BundleAddress::SetLoopbackHttpAllowed(bool allowed) {
    return loopbackHttpAllowed.exchange(allowed);
}

bool BundleAddress::LoopbackHttpAllowed() {
    return loopbackHttpAllowed.load();
}

void BundleAddress::CheckBaseAddress(std::string_view address) {
    const std::string lower = AssetNames::ToLower(address.substr(0, std::min<std::size_t>(address.size(), 8)));
    std::string_view rest;
    bool plainHttp = false;
    if (lower.rfind("https://", 0) == 0) {
        rest = address.substr(8);
    } else if (lower.rfind("http://", 0) == 0) {
        rest = address.substr(7);
        plainHttp = true;
    } else {
        Refuse("it is not an https:// address");
    }
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (authority.empty())
        Refuse("it names no host");

    std::string_view host = authority;
    std::string_view port;
    if (host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos)
            Refuse("its host is not a valid address");
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
        for (const char c : host.substr(1, host.size() - 2)) {
            if (!IsAsciiLetterOrDigit(c) && c != ':' && c != '.')
                Refuse("its host is not a valid address");
        }
    } else {
        const std::size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            port = host.substr(colon);
            host = host.substr(0, colon);
        }
        if (host.empty())
            Refuse("it names no host");
        for (const char c : host) {
            if (!IsAsciiLetterOrDigit(c) && c != '.' && c != '-')
                Refuse("its host may hold only letters, digits, '.' and '-' (no credentials)");
        }
    }
    if (!port.empty()) {
        if (port.front() != ':' || port.size() < 2 || port.size() > 6)
            Refuse("its port is not a number");
        for (const char c : port.substr(1)) {
            if (c < '0' || c > '9')
                Refuse("its port is not a number");
        }
    }

    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = std::min(path.find('/', start + 1), path.size());
        const std::string_view part = path.substr(start + 1, end - start - 1);
        if (part == "." || part == "..")
            Refuse("its path has a \".\" or \"..\" part");
        for (const char c : part) {
            if (!IsAsciiLetterOrDigit(c) && c != '-' && c != '.' && c != '_' && c != '~')
                Refuse("its path may hold only letters, digits and \"-._~/\" (no query, fragment or escape)");
        }
        start = end;
    }

    if (plainHttp) {
        const std::string lowerHost = AssetNames::ToLower(host);
        const bool loopback = lowerHost == "127.0.0.1" || lowerHost == "localhost" || lowerHost == "[::1]";
        if (!loopback || !LoopbackHttpAllowed())
            Refuse("it is not an https:// address");
    }
}

void BundleAddress::CheckVersion(std::string_view version) {
    if (version.empty() || version.size() > 9)
        throw BundleAddressError("The bundle version is refused: it must be a number of 1 to 9 digits");
    for (const char c : version) {
        if (c < '0' || c > '9')
            throw BundleAddressError("The bundle version is refused: it must be a number of 1 to 9 digits");
    }
}

std::string BundleAddress::VersionedBasePath(const std::string& basePath, const std::string& version) {
    CheckBaseAddress(basePath);
    CheckVersion(version);
    const std::string separator = !basePath.empty() && basePath.back() == '/' ? "" : "/";
    return basePath + separator + fmt::format("assetbundles-{0}/", version);
}

std::string BundleAddress::BundleUrl(const std::string& versionedBasePath, const std::string& key) {
    return versionedBasePath + AssetNames::PlatformFolder() + "/" + AssetNames::CheckBundleKey(key);
}

}  // namespace levels
