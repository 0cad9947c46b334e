#pragma once

#include "platform/rx/observer.h"

// The start-up chain's request and answer records, one pair per step, in chain order. The chain sends each
// request when the previous step's answer first arrives; each feature answers its own step.

namespace gameplay {

struct WantToInitializeLocalizationInfo {
    bool operator==(const WantToInitializeLocalizationInfo&) const = default;
};
struct LocalizationInitializedInfo {
    bool operator==(const LocalizationInitializedInfo&) const = default;
};

struct WantToInitializeGdprInfo {
    bool operator==(const WantToInitializeGdprInfo&) const = default;
};
struct GdprInitializedInfo {
    bool operator==(const GdprInitializedInfo&) const = default;
};

struct WantToInitializeAttributionInfo {
    bool operator==(const WantToInitializeAttributionInfo&) const = default;
};
struct AttributionInitializedInfo {
    bool operator==(const AttributionInitializedInfo&) const = default;
};

struct WantToInitializeAnalyticsInfo {
    bool operator==(const WantToInitializeAnalyticsInfo&) const = default;
};
struct AnalyticsInitializedInfo {
    bool operator==(const AnalyticsInitializedInfo&) const = default;
};

struct WantToInitializeRemoteConfigInfo {
    bool operator==(const WantToInitializeRemoteConfigInfo&) const = default;
};
struct RemoteConfigInitializedInfo {
    bool operator==(const RemoteConfigInitializedInfo&) const = default;
};

struct WantToInitializeCachedAssetBundleInfo {
    bool operator==(const WantToInitializeCachedAssetBundleInfo&) const = default;
};
struct CachedAssetBundleInitializedInfo {
    bool operator==(const CachedAssetBundleInitializedInfo&) const = default;
};

struct WantToInitializeSocialInfo {
    bool operator==(const WantToInitializeSocialInfo&) const = default;
};
struct SocialInitializedInfo {
    bool Authenticated = false;  // whether the player is signed in to the games service
    bool operator==(const SocialInitializedInfo&) const = default;
};

struct WantToInitializeGameConfigurationInfo {
    bool operator==(const WantToInitializeGameConfigurationInfo&) const = default;
};
struct GameConfigurationInitializedInfo {
    bool operator==(const GameConfigurationInitializedInfo&) const = default;
};

struct WantToInitializeUserSaveDataInfo {
    bool operator==(const WantToInitializeUserSaveDataInfo&) const = default;
};
struct UserSaveDataInitializedInfo {
    bool operator==(const UserSaveDataInitializedInfo&) const = default;
};

// The request of this step has no "Info" ending; its answer carries the loaded economy record and is declared
// with that record.
struct WantToInitializeUserAttributes {
    bool operator==(const WantToInitializeUserAttributes&) const = default;
};

struct WantToInitializeMissionsInfo {
    bool operator==(const WantToInitializeMissionsInfo&) const = default;
};
struct MissionsInitializedInfo {
    bool Success = false;
    bool operator==(const MissionsInitializedInfo&) const = default;
};

struct WantToInitializePlayerLevelInfo {
    bool operator==(const WantToInitializePlayerLevelInfo&) const = default;
};
struct PlayerLevelInitializedInfo {
    bool operator==(const PlayerLevelInitializedInfo&) const = default;
};

struct WantToInitializeAdInfo {
    bool operator==(const WantToInitializeAdInfo&) const = default;
};
struct AdInitializedInfo {
    bool operator==(const AdInitializedInfo&) const = default;
};

// The start-up chain has finished: once; a later subscriber receives it at once.
class ILoadingCompletedStream : public virtual rx::IObservable<rx::Unit> {};

}  // namespace gameplay
