/*
 * Answers typed lookups by key from three kinds of config asset: a table of entries, a list of
 * sub-assets searched in order, and a switch that forwards to the asset of the current bundle id.
 * A table keeps its authored entries apart from the map that reads use, so setters change the map
 * and resets bring authored values back. String reads also expand {name} references. JSON loading
 * builds the assets, following paths to other data files, and the installer binds the result.
 * OnEnable builds the lookup maps and has to run before reads; the constructors call it.
 */
#include "framework/config_assets.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>
#include <utility>

#include "framework/exceptions.h"
#include "platform/engine/data_asset.h"
#include "platform/engine/log.h"
#include "platform/json/json_fields.h"

namespace framework {

// --- Errors ----------------------------------------------------------------------------------------------------

KeyNotFoundException::KeyNotFoundException(std::string key)
    : std::out_of_range("Key : " + key + " not found"), key_(std::move(key)) {}

// Replaces the message but keeps the key, so a failed bundle lookup can word its error
// differently.
KeyNotFoundException::KeyNotFoundException(std::string key, const std::string& message)
    : std::out_of_range(message), key_(std::move(key)) {}

// The key is copied into the message before it is moved into key_, because a base class is
// initialized before the members.
ConfigKeyCycleException::ConfigKeyCycleException(std::string key)
    : std::runtime_error("Key reference cycle at key : " + key), key_(std::move(key)) {}

// Expand passes the key that was asked for here and names the key where it stopped in the message.
ConfigKeyExpansionException::ConfigKeyExpansionException(std::string key, const std::string& message)
    : std::runtime_error(message), key_(std::move(key)) {}

InvalidCastException::InvalidCastException(const std::string& message) : std::runtime_error(message) {}

// --- Records ---------------------------------------------------------------------------------------------------

void ValueUnion::ClearUnused() {
    // Resets the fields that valueType does not name. A value tagged intValue that holds 5 and a
    // leftover text keeps the 5 and loses the text.
    if (valueType != ValueTypeEnum::stringValue)
        stringValue.clear();
    if (valueType != ValueTypeEnum::intValue)
        intValue = 0;
    if (valueType != ValueTypeEnum::floatValue)
        floatValue = 0.0f;
    if (valueType != ValueTypeEnum::boolValue)
        boolValue = false;
    if (valueType != ValueTypeEnum::objectValue)
        objectValue.reset();
}

void KeyValueValueUnion::ClearUnused() {
    if (value)
        value->ClearUnused();
}

// --- CommonConfigScriptableObject ------------------------------------------------------------------------------

namespace {

// Every "{name}" of the text (braces around a run without braces), left to right, not overlapping.
std::vector<std::string> References(const std::string& text) {
    std::vector<std::string> found;
    std::size_t open = text.find('{');
    while (open != std::string::npos) {
        // Stops at whichever brace comes next, so a run counts just when its closing brace follows
        // with no other brace between.
        const std::size_t next = text.find_first_of("{}", open + 1);
        if (next == std::string::npos)
            break;
        // A second opening brace restarts the match there: "{a{b}" gives "{b}".
        if (text[next] == '{') {
            open = next;
            continue;
        }
        // The braces stay on, so the match can serve as the search text for the replacement;
        // Expand strips them to get the key. "{}" is a match too and refers to the empty key.
        found.push_back(text.substr(open, next - open + 1));
        open = text.find('{', next + 1);
    }
    return found;
}

// Resumes after each match, so matches do not overlap. The searched text must not be empty, or the
// search would stay in one place; a reference has at least its two braces.
std::size_t Occurrences(const std::string& text, const std::string& of) {
    std::size_t count = 0;
    for (std::size_t at = text.find(of); at != std::string::npos; at = text.find(of, at + of.size()))
        ++count;
    return count;
}

// Resumes after the inserted text, so a replacement that contains the searched text is not
// replaced again and the loop ends.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

CommonConfigScriptableObject::CommonConfigScriptableObject(std::vector<KeyValueValueUnion> unionParameters)
    : unionParameters_(std::move(unionParameters)) {
    OnEnable();
}

// Rebuilds the map from the authored entries, which drops values set since. The map is built aside
// and moved in last, so a duplicate key throws with the former map still in place.
void CommonConfigScriptableObject::OnEnable() {
    std::unordered_map<std::string, std::shared_ptr<ValueUnion>> built;
    for (KeyValueValueUnion& entry : unionParameters_) {
        // Find and ResetField dereference the pointer without a test, so a missing value becomes a
        // default one here.
        if (!entry.value)
            entry.value = std::make_shared<ValueUnion>();
        // The map shares the authored object and does not copy it, which is why Store must not
        // write through the pointer.
        if (!built.emplace(entry.key, entry.value).second)
            throw ArgumentException("An item with the same key has already been added. Key: " + entry.key);
    }
    unionDico_ = std::move(built);
}

// The reference points into the stored value, which a later Store can release; the getters copy
// their field out at once.
const ValueUnion& CommonConfigScriptableObject::Find(const std::string& key) const {
    const auto it = unionDico_.find(key);
    if (it == unionDico_.end())
        throw KeyNotFoundException(key);
    return *it->second;
}

// Puts a new object into the map instead of changing the old one, which may be the authored value
// that resets rely on. A key that is not there yet is added.
void CommonConfigScriptableObject::Store(const std::string& key, ValueUnion value) {
    unionDico_[key] = std::make_shared<ValueUnion>(std::move(value));
}

// True for keys added by a setter as well as authored ones, whatever type of value they hold.
bool CommonConfigScriptableObject::HasKey(const std::string& key) const {
    return unionDico_.contains(key);
}

// One GetString call. `expanding` holds the keys whose texts are being expanded, outermost first: meeting one of
// them again would never end. `expanded` keeps every text finished so far: a key's expansion does not depend on
// where it is met, and expanding it anew each time costs time exponential in the number of keys.
struct CommonConfigScriptableObject::Expansion {
    // Refers to the caller's key, so an Expansion must not outlive the GetString call. The limit
    // errors name it.
    const std::string& asked;
    std::vector<std::string> expanding;
    std::unordered_map<std::string, std::string> expanded;
};

// Starts with empty bookkeeping on each call, so texts changed since the last call are seen.
std::string CommonConfigScriptableObject::GetString(const std::string& key) const {
    Expansion expansion{key, {}, {}};
    return Expand(key, expansion);
}

// Replaces references depth first with their own expansions. With a = "x{b}{b}" and b = "1", two
// references are found; the first replaces both occurrences, giving "x11", and the second takes b
// from the finished texts and finds nothing left to replace.
std::string CommonConfigScriptableObject::Expand(const std::string& key, Expansion& expansion) const {
    // Checked first, as a finished key has left the stack and cannot be part of a cycle.
    if (const auto done = expansion.expanded.find(key); done != expansion.expanded.end())
        return done->second;
    std::vector<std::string>& expanding = expansion.expanding;
    // Tested before the depth, so a loop met within the limit is named as one: with a = "{b}" and
    // b = "{a}", the second visit to a throws.
    if (std::find(expanding.begin(), expanding.end(), key) != expanding.end())
        throw ConfigKeyCycleException(key);
    // Bounds the recursion for long chains without a loop, which would otherwise use up the call
    // stack.
    if (expanding.size() >= MaxExpansionDepth) {
        throw ConfigKeyExpansionException(
            expansion.asked,
            fmt::format("Key reference expansion of key : {} nests more than {} references at key : {}",
                        expansion.asked, MaxExpansionDepth, key));
    }
    // A copy, so that the stored text keeps its references. An unknown key throws here, also when
    // a reference led to it.
    std::string text = Find(key).stringValue;
    // The matches are those of the authored text; what a replacement brings in is not searched again here.
    const std::vector<std::string> references = References(text);
    // Pushed before the references are followed, so that one leading back to this key is noticed.
    expanding.push_back(key);
    for (const std::string& reference : references) {
        const std::string value = Expand(reference.substr(1, reference.size() - 2), expansion);
        // Measured before the text grows: the replacement alone may be far too long. No occurrence left: an earlier
        // match of the same spelling replaced them all.
        const std::size_t count = Occurrences(text, reference);
        if (count == 0)
            continue;
        // The first test keeps the unsigned subtraction from wrapping, and min does the same for
        // the room left. Dividing that room by count avoids a product that could overflow: with
        // room for 10 characters and 3 occurrences, growth by 3 each passes and growth by 4 is
        // refused.
        if (value.size() > reference.size() &&
            (value.size() - reference.size()) >
                (MaxExpandedLength - std::min(text.size(), MaxExpandedLength)) / count) {
            throw ConfigKeyExpansionException(
                expansion.asked,
                fmt::format("Key reference expansion of key : {} makes more than {} characters at key : {}",
                            expansion.asked, MaxExpandedLength, key));
        }
        ReplaceAll(text, reference, value);
    }
    // Skipped when an exception leaves, which does no harm because the Expansion ends with the
    // same GetString call.
    expanding.pop_back();
    expansion.expanded.emplace(key, text);
    return text;
}

// Reads the field without looking at valueType, so asking for the wrong type gives what that field
// holds and no error. The float, bool and object getters work the same way.
std::int32_t CommonConfigScriptableObject::GetInt(const std::string& key) const {
    return Find(key).intValue;
}

float CommonConfigScriptableObject::GetFloat(const std::string& key) const {
    return Find(key).floatValue;
}

bool CommonConfigScriptableObject::GetBoolean(const std::string& key) const {
    return Find(key).boolValue;
}

// The caller shares ownership, so a later SetObject does not destroy the object it received.
std::shared_ptr<engine::Object> CommonConfigScriptableObject::GetObject(const std::string& key) const {
    return Find(key).objectValue;
}

// Stores a whole new value with just the text set, so an int or object under the same key is
// dropped. The other setters do likewise.
void CommonConfigScriptableObject::SetString(const std::string& key, const std::string& val) {
    ValueUnion value;
    value.stringValue = val;
    Store(key, std::move(value));
}

void CommonConfigScriptableObject::SetInt(const std::string& key, std::int32_t val) {
    ValueUnion value;
    value.intValue = val;
    Store(key, std::move(value));
}

void CommonConfigScriptableObject::SetFloat(const std::string& key, float val) {
    ValueUnion value;
    value.floatValue = val;
    Store(key, std::move(value));
}

void CommonConfigScriptableObject::SetBool(const std::string& key, bool val) {
    ValueUnion value;
    value.boolValue = val;
    Store(key, std::move(value));
}

void CommonConfigScriptableObject::SetObject(const std::string& key, std::shared_ptr<engine::Object> val) {
    ValueUnion value;
    value.objectValue = std::move(val);
    Store(key, std::move(value));
}

// Takes the authored entry and stores a new value with just the field that copy picks; the other
// fields get their defaults. A key added by a setter has no authored entry, so it is logged and
// keeps its value.
void CommonConfigScriptableObject::ResetField(const std::string& key,
                                              void (*copy)(ValueUnion& to, const ValueUnion& from)) {
    // Searches the authored list, because the map may hold a changed value.
    const auto entry = std::find_if(unionParameters_.begin(), unionParameters_.end(),
                                    [&](const KeyValueValueUnion& candidate) { return candidate.key == key; });
    if (entry == unionParameters_.end()) {
        // Keys only: the values are per-build identifiers and stay out of the log.
        engine::Log::ErrorFormat("Trying to reset key : {0} but it was not found !", key);
        return;
    }
    ValueUnion value;
    copy(value, *entry->value);
    Store(key, std::move(value));
}

// The lambda captures nothing, which is what lets it convert to the plain function pointer
// ResetField takes.
void CommonConfigScriptableObject::ResetString(const std::string& key) {
    ResetField(key, [](ValueUnion& to, const ValueUnion& from) { to.stringValue = from.stringValue; });
}

void CommonConfigScriptableObject::ResetInt(const std::string& key) {
    ResetField(key, [](ValueUnion& to, const ValueUnion& from) { to.intValue = from.intValue; });
}

void CommonConfigScriptableObject::ResetFloat(const std::string& key) {
    ResetField(key, [](ValueUnion& to, const ValueUnion& from) { to.floatValue = from.floatValue; });
}

void CommonConfigScriptableObject::ResetBool(const std::string& key) {
    ResetField(key, [](ValueUnion& to, const ValueUnion& from) { to.boolValue = from.boolValue; });
}

void CommonConfigScriptableObject::ResetObject(const std::string& key) {
    ResetField(key, [](ValueUnion& to, const ValueUnion& from) { to.objectValue = from.objectValue; });
}

// Points the map at the authored values themselves, where ResetField stores a reduced copy. Keys
// added by setters stay in the map.
void CommonConfigScriptableObject::ResetAll() {
    for (const KeyValueValueUnion& entry : unionParameters_)
        unionDico_[entry.key] = entry.value;
}

// Works on the authored values. Readers see the change where the map still shares them, but not
// where a setter has put in a new value.
void CommonConfigScriptableObject::ClearUnused() {
    for (KeyValueValueUnion& entry : unionParameters_)
        entry.ClearUnused();
}

// --- UnionConfigScriptableObject -------------------------------------------------------------------------------

UnionConfigScriptableObject::UnionConfigScriptableObject(
    std::vector<std::shared_ptr<AbstractConfigScriptableObject>> subconfigs)
    : subconfigs_(std::move(subconfigs)) {
    // Null sub-assets are refused here, so the searches below can dereference them without a test.
    for (const auto& subconfig : this->subconfigs_) {
        if (!subconfig)
            throw ArgumentNullException("subconfigs");
    }
}

// Order is priority: if the first and third sub-assets have the key, the first one answers.
// Getters and setters both come through here, so a written value is read back from the same place.
AbstractConfigScriptableObject& UnionConfigScriptableObject::FirstWith(const std::string& key) const {
    for (const auto& subconfig : subconfigs_) {
        if (subconfig->HasKey(key))
            return *subconfig;
    }
    throw KeyNotFoundException(key);
}

// Visits every sub-asset that has the key and, unlike FirstWith, does nothing when there is none.
template <class TAction>
void UnionConfigScriptableObject::ForEachWith(const std::string& key, TAction action) const {
    for (const auto& subconfig : subconfigs_) {
        if (subconfig->HasKey(key))
            action(*subconfig);
    }
}

bool UnionConfigScriptableObject::HasKey(const std::string& key) const {
    return std::any_of(subconfigs_.begin(), subconfigs_.end(),
                       [&](const auto& subconfig) { return subconfig->HasKey(key); });
}

// The chosen sub-asset expands the text itself, so its references are not looked up in the
// siblings.
std::string UnionConfigScriptableObject::GetString(const std::string& key) const {
    return FirstWith(key).GetString(key);
}

std::int32_t UnionConfigScriptableObject::GetInt(const std::string& key) const {
    return FirstWith(key).GetInt(key);
}

float UnionConfigScriptableObject::GetFloat(const std::string& key) const {
    return FirstWith(key).GetFloat(key);
}

bool UnionConfigScriptableObject::GetBoolean(const std::string& key) const {
    return FirstWith(key).GetBoolean(key);
}

std::shared_ptr<engine::Object> UnionConfigScriptableObject::GetObject(const std::string& key) const {
    return FirstWith(key).GetObject(key);
}

// A key that no sub-asset has throws and is not added, unlike in a plain table, since nothing says
// where it would belong.
void UnionConfigScriptableObject::SetString(const std::string& key, const std::string& val) {
    FirstWith(key).SetString(key, val);
}

void UnionConfigScriptableObject::SetInt(const std::string& key, std::int32_t val) {
    FirstWith(key).SetInt(key, val);
}

void UnionConfigScriptableObject::SetFloat(const std::string& key, float val) {
    FirstWith(key).SetFloat(key, val);
}

void UnionConfigScriptableObject::SetBool(const std::string& key, bool val) {
    FirstWith(key).SetBool(key, val);
}

void UnionConfigScriptableObject::SetObject(const std::string& key, std::shared_ptr<engine::Object> val) {
    FirstWith(key).SetObject(key, std::move(val));
}

// Goes past the first match, so a value hidden behind an earlier sub-asset is restored too. The
// other single-field resets do the same.
void UnionConfigScriptableObject::ResetString(const std::string& key) {
    ForEachWith(key, [&](AbstractConfigScriptableObject& subconfig) { subconfig.ResetString(key); });
}

void UnionConfigScriptableObject::ResetInt(const std::string& key) {
    ForEachWith(key, [&](AbstractConfigScriptableObject& subconfig) { subconfig.ResetInt(key); });
}

void UnionConfigScriptableObject::ResetFloat(const std::string& key) {
    ForEachWith(key, [&](AbstractConfigScriptableObject& subconfig) { subconfig.ResetFloat(key); });
}

void UnionConfigScriptableObject::ResetBool(const std::string& key) {
    ForEachWith(key, [&](AbstractConfigScriptableObject& subconfig) { subconfig.ResetBool(key); });
}

void UnionConfigScriptableObject::ResetObject(const std::string& key) {
    ForEachWith(key, [&](AbstractConfigScriptableObject& subconfig) { subconfig.ResetObject(key); });
}

void UnionConfigScriptableObject::ResetAll() {
    for (const auto& subconfig : subconfigs_)
        subconfig->ResetAll();
}

void UnionConfigScriptableObject::ClearUnused() {
    for (const auto& subconfig : subconfigs_)
        subconfig->ClearUnused();
}

// --- SwitchBetweenConfigScriptableObject -----------------------------------------------------------------------

SwitchBetweenConfigScriptableObject::SwitchBetweenConfigScriptableObject(
    std::string currentbundleId, std::vector<BundleIdToAbstractConfig> subconfigs)
    : currentbundleId_(std::move(currentbundleId)), subconfigs_(std::move(subconfigs)) {
    OnEnable();
}

// Builds the map aside, so an error leaves the former one in use. Missing configs are refused,
// which lets Current dereference what it finds.
void SwitchBetweenConfigScriptableObject::OnEnable() {
    std::unordered_map<std::string, std::shared_ptr<AbstractConfigScriptableObject>> built;
    for (const BundleIdToAbstractConfig& entry : subconfigs_) {
        if (!entry.config)
            throw ArgumentNullException("config", "The config of bundle id " + entry.bundleID + " is missing.");
        if (!built.emplace(entry.bundleID, entry.config).second)
            throw ArgumentException("An item with the same key has already been added. Key: " + entry.bundleID);
    }
    subconfigDico_ = std::move(built);
}

// Looked up on each call. An unknown current bundle id passes the constructor and throws at the
// first access, with a message about the bundle id and not the config key.
AbstractConfigScriptableObject& SwitchBetweenConfigScriptableObject::Current() const {
    const auto it = subconfigDico_.find(currentbundleId_);
    if (it == subconfigDico_.end())
        throw KeyNotFoundException(currentbundleId_, "Bundle id : " + currentbundleId_ + " not found");
    return *it->second;
}

// Throws for an unknown bundle id instead of returning false, as it goes through Current too.
bool SwitchBetweenConfigScriptableObject::HasKey(const std::string& key) const {
    return Current().HasKey(key);
}

std::string SwitchBetweenConfigScriptableObject::GetString(const std::string& key) const {
    return Current().GetString(key);
}

std::int32_t SwitchBetweenConfigScriptableObject::GetInt(const std::string& key) const {
    return Current().GetInt(key);
}

float SwitchBetweenConfigScriptableObject::GetFloat(const std::string& key) const {
    return Current().GetFloat(key);
}

bool SwitchBetweenConfigScriptableObject::GetBoolean(const std::string& key) const {
    return Current().GetBoolean(key);
}

std::shared_ptr<engine::Object> SwitchBetweenConfigScriptableObject::GetObject(const std::string& key) const {
    return Current().GetObject(key);
}

void SwitchBetweenConfigScriptableObject::SetString(const std::string& key, const std::string& val) {
    Current().SetString(key, val);
}

void SwitchBetweenConfigScriptableObject::SetInt(const std::string& key, std::int32_t val) {
    Current().SetInt(key, val);
}

void SwitchBetweenConfigScriptableObject::SetFloat(const std::string& key, float val) {
    Current().SetFloat(key, val);
}

void SwitchBetweenConfigScriptableObject::SetBool(const std::string& key, bool val) {
    Current().SetBool(key, val);
}

void SwitchBetweenConfigScriptableObject::SetObject(const std::string& key, std::shared_ptr<engine::Object> val) {
    Current().SetObject(key, std::move(val));
}

void SwitchBetweenConfigScriptableObject::ResetString(const std::string& key) {
    Current().ResetString(key);
}

void SwitchBetweenConfigScriptableObject::ResetInt(const std::string& key) {
    Current().ResetInt(key);
}

void SwitchBetweenConfigScriptableObject::ResetFloat(const std::string& key) {
    Current().ResetFloat(key);
}

void SwitchBetweenConfigScriptableObject::ResetBool(const std::string& key) {
    Current().ResetBool(key);
}

void SwitchBetweenConfigScriptableObject::ResetObject(const std::string& key) {
    Current().ResetObject(key);
}

// Resets just the current bundle's asset; the other entries are not visited.
void SwitchBetweenConfigScriptableObject::ResetAll() {
    Current().ResetAll();
}

// Narrows the authored list to the current bundle's entry, then clears inside that asset.
// subconfigDico_ is untouched and keeps holding the dropped assets until OnEnable rebuilds it.
void SwitchBetweenConfigScriptableObject::ClearUnused() {
    const auto match = std::find_if(subconfigs_.begin(), subconfigs_.end(), [&](const BundleIdToAbstractConfig& entry) {
        return entry.bundleID == currentbundleId_;
    });
    if (match == subconfigs_.end()) {
        engine::Log::Error("No Bundle Id Matches currentbundleId !");
        return;
    }
    // Still needed after the assignment below, which invalidates match.
    BundleIdToAbstractConfig kept = *match;
    subconfigs_ = {kept};
    if (kept.config)
        kept.config->ClearUnused();
}

// --- Data files ------------------------------------------------------------------------------------------------

namespace {

// A sub-asset in a data file: the relative path of its own data file, or the asset written in place.
struct AssetReference {
    std::shared_ptr<AbstractConfigScriptableObject> asset;
};

}  // namespace
}  // namespace framework

// A text or an object; its from_json checks which.
template <>
inline constexpr bool json::ReadsAnyKind<framework::AssetReference> = true;

namespace framework {
namespace {

// A path goes through LoadConfigAsset, which refuses circular files, and an object is built in
// place. Both can come back here for nested sub-assets.
void from_json(const nlohmann::json& j, AssetReference& reference) {
    if (j.is_string()) {
        // The sub-asset's own file fails on its own terms (file and field); this file names where it was referred to.
        try {
            reference.asset = LoadConfigAsset(j.get<std::string>());
        } catch (const std::exception& error) {
            throw json::FieldError("", error.what());
        }
    } else if (j.is_object()) {
        reference.asset = ConfigAssetFromJson(j);
    } else {
        throw json::WrongKind("a data-file path or an object", j);
    }
}

// What DataAssets shares per file.
struct ConfigAssetFile {
    std::shared_ptr<AbstractConfigScriptableObject> asset;
};

// Lets DataAssets::Load parse a whole file whose root object is the asset itself.
void from_json(const nlohmann::json& j, ConfigAssetFile& file) {
    file.asset = ConfigAssetFromJson(j);
}

// Files being read, outermost first, so that a file that refers back to itself is refused instead of
// reading without end.
thread_local std::vector<std::string> filesBeingRead;

}  // namespace

// Reads the fields independently of valueType, so several may be filled at once until ClearUnused
// drops the others.
void from_json(const nlohmann::json& j, ValueUnion& value) {
    json::ReadMember(j, "stringValue", value.stringValue, json::Optional);
    json::ReadMember(j, "intValue", value.intValue, json::Optional);
    json::ReadMember(j, "floatValue", value.floatValue, json::Optional);
    json::ReadMember(j, "boolValue", value.boolValue, json::Optional);
    // An explicit null is let through, as it asks for no object.
    if (const auto it = j.find("objectValue"); it != j.end() && !it->is_null())
        throw json::FieldError("objectValue", "an object reference cannot be given in a data file");
    // A text is matched against the names below; another kind of value, or none, is left to
    // ReadMember.
    if (const auto it = j.find("valueType"); it != j.end() && it->is_string()) {
        static const std::pair<std::string_view, ValueTypeEnum> names[] = {
            {"stringValue", ValueTypeEnum::stringValue}, {"intValue", ValueTypeEnum::intValue},
            {"floatValue", ValueTypeEnum::floatValue},   {"boolValue", ValueTypeEnum::boolValue},
            {"objectValue", ValueTypeEnum::objectValue},
        };
        const std::string name = it->get<std::string>();
        const auto found = std::find_if(std::begin(names), std::end(names),
                                        [&](const auto& candidate) { return candidate.first == name; });
        if (found == std::end(names))
            throw json::FieldError("valueType", "is not the name of a value type");
        value.valueType = found->second;
    } else {
        json::ReadMember(j, "valueType", value.valueType, json::Optional);
    }
}

void from_json(const nlohmann::json& j, KeyValueValueUnion& entry) {
    json::ReadMember(j, "key", entry.key, json::Required);
    // Created before the read, so an entry without "value" still has a default one.
    entry.value = std::make_shared<ValueUnion>();
    json::ReadMember(j, "value", *entry.value, json::Optional);
}

void from_json(const nlohmann::json& j, BundleIdToAbstractConfig& entry) {
    json::ReadMember(j, "bundleID", entry.bundleID, json::Required);
    // Read through AssetReference so that the config may be a path or an object written in place.
    AssetReference config;
    json::ReadMember(j, "config", config, json::Required);
    entry.config = std::move(config.asset);
}

// Picks the class by the "type" text and reads the members of that class. Sub-assets are built
// while the members are read, so they exist before the asset that holds them.
std::shared_ptr<AbstractConfigScriptableObject> ConfigAssetFromJson(const nlohmann::json& j) {
    std::string type;
    json::ReadMember(j, "type", type, json::Required);

    if (type == "CommonConfigScriptableObject") {
        std::vector<KeyValueValueUnion> unionParameters;
        json::ReadMember(j, "unionParameters", unionParameters, json::Optional);
        std::unordered_set<std::string> keys;
        // The constructor refuses duplicates too, but here the error can name the place: if
        // entries 0 and 1 share a key, it points at the key of entry 1.
        for (std::size_t i = 0; i < unionParameters.size(); ++i) {
            if (!keys.insert(unionParameters[i].key).second) {
                throw json::FieldError(json::PathOf("unionParameters", i, "key"),
                                       "the key " + unionParameters[i].key + " is given twice");
            }
        }
        return std::make_shared<CommonConfigScriptableObject>(std::move(unionParameters));
    }

    if (type == "UnionConfigScriptableObject") {
        std::vector<AssetReference> references;
        json::ReadMember(j, "subconfigs", references, json::Required);
        std::vector<std::shared_ptr<AbstractConfigScriptableObject>> subconfigs;
        // Keeps the order of the file, which decides which sub-asset answers first.
        for (AssetReference& reference : references)
            subconfigs.push_back(std::move(reference.asset));
        return std::make_shared<UnionConfigScriptableObject>(std::move(subconfigs));
    }

    if (type == "SwitchBetweenConfigScriptableObject") {
        std::string currentbundleId;
        std::vector<BundleIdToAbstractConfig> subconfigs;
        json::ReadMember(j, "currentbundleId", currentbundleId, json::Required);
        json::ReadMember(j, "subconfigs", subconfigs, json::Required);
        std::unordered_set<std::string> bundleIds;
        // Checked before construction for the same reason as the keys above: the error carries the
        // position of the second entry.
        for (std::size_t i = 0; i < subconfigs.size(); ++i) {
            if (!bundleIds.insert(subconfigs[i].bundleID).second) {
                throw json::FieldError(json::PathOf("subconfigs", i, "bundleID"),
                                       "the bundle id " + subconfigs[i].bundleID + " is given twice");
            }
        }
        return std::make_shared<SwitchBetweenConfigScriptableObject>(std::move(currentbundleId), std::move(subconfigs));
    }

    throw json::FieldError("type", "is not the name of a config asset type");
}

// Records the file for as long as its read lasts. If a.json refers to b.json and b.json back to
// a.json, the third call finds a.json on the stack and throws.
std::shared_ptr<AbstractConfigScriptableObject> LoadConfigAsset(std::string_view relativePath) {
    // Normalized so that two spellings of one file, such as "x/../a.json" and "a.json", compare
    // equal.
    const std::string file =
        std::filesystem::path(engine::DataAssets::FullPath(relativePath)).lexically_normal().string();
    // The list is thread-local, so a read of the same file on another thread is not taken for a
    // cycle.
    if (std::find(filesBeingRead.begin(), filesBeingRead.end(), file) != filesBeingRead.end())
        throw std::runtime_error("the config asset " + std::string(relativePath) + " refers back to itself");
    filesBeingRead.push_back(file);
    // Its destructor removes the entry on return and on an exception alike. A failed read would
    // otherwise make the next attempt look like a cycle.
    struct PopOnExit {
        ~PopOnExit() { filesBeingRead.pop_back(); }
    } pop;
    return engine::DataAssets::Load<ConfigAssetFile>(relativePath)->asset;
}

// --- GlobalConfigInstallerSO -----------------------------------------------------------------------------------

GlobalConfigInstallerSO::GlobalConfigInstallerSO(std::shared_ptr<AbstractConfigScriptableObject> config)
    : config_(std::move(config)) {
    // Tests the member, because the parameter has been moved from by now.
    if (!this->config_)
        throw ArgumentNullException("config");
}

// Needs no null test of its own, as ConfigAssetFromJson returns a new asset or throws.
GlobalConfigInstallerSO::GlobalConfigInstallerSO(std::string_view relativePath)
    : config_(LoadConfigAsset(relativePath)) {}

// Binds the finished object under the abstract type, so its users need not know which of the three
// kinds it is.
void GlobalConfigInstallerSO::InstallBindings() {
    GetContainer().Bind<AbstractConfigScriptableObject>().FromInstance(config_);
}

}  // namespace framework
