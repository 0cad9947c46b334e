#pragma once

#include <chrono>
#include <string>

#include "platform/prefs/preference_store.h"

namespace prefs {

// Installs a store of its own (in memory unless a path is given) for the lifetime of a test scope.
class ScopedPreferenceStore {
public:
    ScopedPreferenceStore() : store_(PreferenceStore::InMemory()), previous_(Preferences::Install(&store_)) {}
    explicit ScopedPreferenceStore(const std::string& path,
                                   std::chrono::milliseconds busyTimeout = PreferenceStore::kBusyTimeout)
        : store_(path, busyTimeout), previous_(Preferences::Install(&store_)) {}
    ~ScopedPreferenceStore() { Preferences::Install(previous_); }
    ScopedPreferenceStore(const ScopedPreferenceStore&) = delete;
    ScopedPreferenceStore& operator=(const ScopedPreferenceStore&) = delete;

    PreferenceStore& Store() { return store_; }

private:
    PreferenceStore store_;
    PreferenceStore* previous_;
};

}  // namespace prefs
