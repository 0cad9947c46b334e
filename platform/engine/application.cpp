/*
 * Keeps one process-wide set of facts about the application and device behind static getters and
 * setters. All of them go through a single accessor, so a value set anywhere is seen by every
 * later read, and tests that change one leave it changed for whatever runs next.
 */
#include "platform/engine/application.h"

#include <utility>

namespace engine {

namespace {
struct Facts {
    std::string version = "1.0.0";
    std::string identifier = "com.tessaroon.game";
    std::string platform = "Android";
    bool editor = false;
#ifdef NDEBUG
    // The default follows the build's NDEBUG macro; SetDebugBuild can still override it at run
    // time.
    bool debug = false;
#else
    bool debug = true;
#endif
    std::string culture = "en-US";
    std::string language = "English";
};

Facts& TheFacts() {
    // Built on first use, so the facts are ready even for callers that run during static
    // initialization.
    static Facts facts;
    return facts;
}
}  // namespace

const std::string& Application::Version() {
    // A reference into the shared facts: a caller that keeps it sees later changes, and one that
    // needs the old text must copy it.
    return TheFacts().version;
}
void Application::SetVersion(std::string version) {
    TheFacts().version = std::move(version);
}
const std::string& Application::Identifier() {
    return TheFacts().identifier;
}
void Application::SetIdentifier(std::string identifier) {
    TheFacts().identifier = std::move(identifier);
}
const std::string& Application::PlatformName() {
    return TheFacts().platform;
}
bool Application::IsEditor() {
    return TheFacts().editor;
}
void Application::SetEditor(bool editor) {
    TheFacts().editor = editor;
}
bool Application::IsDebugBuild() {
    return TheFacts().debug;
}
void Application::SetDebugBuild(bool debug) {
    TheFacts().debug = debug;
}
const std::string& Application::CurrentCulture() {
    return TheFacts().culture;
}
void Application::SetCurrentCulture(std::string culture) {
    TheFacts().culture = std::move(culture);
}
const std::string& Application::SystemLanguage() {
    return TheFacts().language;
}
void Application::SetSystemLanguage(std::string language) {
    TheFacts().language = std::move(language);
}

}  // namespace engine
