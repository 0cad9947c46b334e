#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/di/container.h"
#include "platform/di/type_name.h"
#include "platform/engine/object.h"

// The key/value configuration assets: per-build identifiers (ad units, attribution tokens, the notification
// icon) read by key. Consumers receive an AbstractConfigScriptableObject from the container and call GetString.
// The authored content is a JSON data file in the read-only assets folder (see docs/config.md).

namespace framework {

// A key the asset does not hold. Key() is the key (for the switch asset, the bundle id without a sub-asset).
class KeyNotFoundException : public std::out_of_range {
public:
    explicit KeyNotFoundException(std::string key);
    KeyNotFoundException(std::string key, const std::string& message);
    const std::string& Key() const noexcept { return key_; }

private:
    std::string key_;
};

// A text whose references lead back to a key being expanded. Key() is the key met a second time.
class ConfigKeyCycleException : public std::runtime_error {
public:
    explicit ConfigKeyCycleException(std::string key);
    const std::string& Key() const noexcept { return key_; }

private:
    std::string key_;
};

// A text whose expansion goes past the bounds of CommonConfigScriptableObject (references nested too deep, or an
// expanded text too long). Key() is the key asked for.
class ConfigKeyExpansionException : public std::runtime_error {
public:
    ConfigKeyExpansionException(std::string key, const std::string& message);
    const std::string& Key() const noexcept { return key_; }

private:
    std::string key_;
};

// A stored object asked for as a type it does not have.
class InvalidCastException : public std::runtime_error {
public:
    explicit InvalidCastException(const std::string& message);
};

// Which field of a ValueUnion the author meant. Stored as a 32-bit number; other numbers may occur.
enum class ValueTypeEnum : std::int32_t {
    stringValue = 0,
    intValue = 1,
    floatValue = 2,
    boolValue = 3,
    objectValue = 4
};

// One authored value. Every field exists in every record; unset ones are empty, 0, 0.0, false or no object.
// `objectValue` cannot be written in a data file: code sets it, and a loaded record holds none.
struct ValueUnion {
    std::string stringValue;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    std::shared_ptr<engine::Object> objectValue;
    ValueTypeEnum valueType = ValueTypeEnum::stringValue;

    bool operator==(const ValueUnion&) const = default;

    // Clears every field that valueType does not select; an unknown valueType clears all five.
    void ClearUnused();
};

// One authored entry. The record is shared with the asset's dictionary, so clearing it shows in both.
struct KeyValueValueUnion {
    std::string key;
    std::shared_ptr<ValueUnion> value = std::make_shared<ValueUnion>();

    void ClearUnused();
};

// The configuration asset as its consumers see it. An asset is an engine object, so it can itself be stored as
// an object value.
class AbstractConfigScriptableObject : public engine::Object {
public:
    ~AbstractConfigScriptableObject() override = default;
    AbstractConfigScriptableObject(const AbstractConfigScriptableObject&) = delete;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key) const = 0;
    virtual std::int32_t GetInt(const std::string& key) const = 0;
    virtual float GetFloat(const std::string& key) const = 0;
    virtual bool GetBoolean(const std::string& key) const = 0;
    virtual std::shared_ptr<engine::Object> GetObject(const std::string& key) const = 0;

    // The stored object as a T: none when none is stored, InvalidCastException when it is something else.
    template <class T>
    std::shared_ptr<T> GetObject(const std::string& key) const;

    virtual void SetString(const std::string& key, const std::string& val) = 0;
    virtual void SetInt(const std::string& key, std::int32_t val) = 0;
    virtual void SetFloat(const std::string& key, float val) = 0;
    virtual void SetBool(const std::string& key, bool val) = 0;
    virtual void SetObject(const std::string& key, std::shared_ptr<engine::Object> val) = 0;

    virtual void ResetString(const std::string& key) = 0;
    virtual void ResetInt(const std::string& key) = 0;
    virtual void ResetFloat(const std::string& key) = 0;
    virtual void ResetBool(const std::string& key) = 0;
    virtual void ResetObject(const std::string& key) = 0;
    virtual void ResetAll() = 0;

    // An editing tool: drops what the authored content does not use. Nothing in the game calls it.
    virtual void ClearUnused() = 0;

protected:
    AbstractConfigScriptableObject() = default;
};

// The plain key/value asset. The authored list is its stored content; the dictionary holds the current values,
// built from the list when the asset is loaded (the constructor) or enabled again (OnEnable). Set operations
// change the dictionary only.
class CommonConfigScriptableObject : public AbstractConfigScriptableObject {
public:
    CommonConfigScriptableObject() = default;
    // Builds the dictionary; a key authored twice raises ArgumentException naming it.
    explicit CommonConfigScriptableObject(std::vector<KeyValueValueUnion> unionParameters);

    // Rebuilds the dictionary from the authored list, forgetting every value the set operations stored.
    void OnEnable();
    const std::vector<KeyValueValueUnion>& UnionParameters() const { return unionParameters_; }

    // Bounds of the reference expansion: keys being expanded one inside the other, and the length of any text that
    // a replacement makes. A few references can otherwise ask for an exponential amount of text.
    static constexpr std::size_t MaxExpansionDepth = 32;
    static constexpr std::size_t MaxExpandedLength = 64 * 1024;

    using AbstractConfigScriptableObject::GetObject;

    bool HasKey(const std::string& key) const override;
    // The text under the key with every "{name}" replaced by the expanded text under name. A missing key raises
    // KeyNotFoundException, a reference that leads back to a key being expanded ConfigKeyCycleException, and an
    // expansion past MaxExpansionDepth or MaxExpandedLength ConfigKeyExpansionException.
    std::string GetString(const std::string& key) const override;
    std::int32_t GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    bool GetBoolean(const std::string& key) const override;
    std::shared_ptr<engine::Object> GetObject(const std::string& key) const override;

    void SetString(const std::string& key, const std::string& val) override;
    void SetInt(const std::string& key, std::int32_t val) override;
    void SetFloat(const std::string& key, float val) override;
    void SetBool(const std::string& key, bool val) override;
    void SetObject(const std::string& key, std::shared_ptr<engine::Object> val) override;

    // Back to the authored field of the key's first list entry (the other fields empty); a key the list lacks
    // is logged as an error and changes nothing.
    void ResetString(const std::string& key) override;
    void ResetInt(const std::string& key) override;
    void ResetFloat(const std::string& key) override;
    void ResetBool(const std::string& key) override;
    void ResetObject(const std::string& key) override;
    // Every authored entry back under its key; keys only the set operations added keep their values.
    void ResetAll() override;
    void ClearUnused() override;

private:
    const ValueUnion& Find(const std::string& key) const;
    void Store(const std::string& key, ValueUnion value);
    // Stores a fresh record holding only the field that `copy` takes from the key's authored entry.
    void ResetField(const std::string& key, void (*copy)(ValueUnion& to, const ValueUnion& from));
    struct Expansion;
    std::string Expand(const std::string& key, Expansion& expansion) const;

    std::vector<KeyValueValueUnion> unionParameters_;
    std::unordered_map<std::string, std::shared_ptr<ValueUnion>> unionDico_;
};

// Answers from the first of several assets, in priority order, that has the key.
class UnionConfigScriptableObject : public AbstractConfigScriptableObject {
public:
    // ArgumentNullException for a missing sub-asset.
    explicit UnionConfigScriptableObject(std::vector<std::shared_ptr<AbstractConfigScriptableObject>> subconfigs);

    const std::vector<std::shared_ptr<AbstractConfigScriptableObject>>& Subconfigs() const { return subconfigs_; }

    using AbstractConfigScriptableObject::GetObject;

    bool HasKey(const std::string& key) const override;
    // Gets and sets go to the first sub-asset that has the key; KeyNotFoundException "Key : {0} not found"
    // when none has it.
    std::string GetString(const std::string& key) const override;
    std::int32_t GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    bool GetBoolean(const std::string& key) const override;
    std::shared_ptr<engine::Object> GetObject(const std::string& key) const override;

    void SetString(const std::string& key, const std::string& val) override;
    void SetInt(const std::string& key, std::int32_t val) override;
    void SetFloat(const std::string& key, float val) override;
    void SetBool(const std::string& key, bool val) override;
    void SetObject(const std::string& key, std::shared_ptr<engine::Object> val) override;

    // Resets go to every sub-asset that has the key; nothing happens when none has it.
    void ResetString(const std::string& key) override;
    void ResetInt(const std::string& key) override;
    void ResetFloat(const std::string& key) override;
    void ResetBool(const std::string& key) override;
    void ResetObject(const std::string& key) override;
    void ResetAll() override;
    void ClearUnused() override;

private:
    AbstractConfigScriptableObject& FirstWith(const std::string& key) const;
    template <class TAction>
    void ForEachWith(const std::string& key, TAction action) const;

    std::vector<std::shared_ptr<AbstractConfigScriptableObject>> subconfigs_;
};

// One bundle id and the asset that answers for it.
struct BundleIdToAbstractConfig {
    std::string bundleID;
    std::shared_ptr<AbstractConfigScriptableObject> config;
};

// Forwards everything to the asset registered for the current bundle id. The dictionary is built from the
// authored list when the asset is loaded (the constructor) or enabled again (OnEnable).
class SwitchBetweenConfigScriptableObject : public AbstractConfigScriptableObject {
public:
    // Builds the dictionary; a bundle id given twice raises ArgumentException, a missing asset
    // ArgumentNullException.
    SwitchBetweenConfigScriptableObject(std::string currentbundleId, std::vector<BundleIdToAbstractConfig> subconfigs);

    void OnEnable();

    const std::string& CurrentbundleId() const { return currentbundleId_; }
    void SetCurrentbundleId(std::string bundleId) { currentbundleId_ = std::move(bundleId); }
    // The authored list; setting it takes effect at the next OnEnable.
    const std::vector<BundleIdToAbstractConfig>& Subconfigs() const { return subconfigs_; }
    void SetSubconfigs(std::vector<BundleIdToAbstractConfig> list) { subconfigs_ = std::move(list); }

    void SetBoolToTrue(const std::string& key) { SetBool(key, true); }
    void SetBoolToFalse(const std::string& key) { SetBool(key, false); }

    using AbstractConfigScriptableObject::GetObject;

    // Each forwards to the current bundle's asset; a bundle id without one raises KeyNotFoundException.
    bool HasKey(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    std::int32_t GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    bool GetBoolean(const std::string& key) const override;
    std::shared_ptr<engine::Object> GetObject(const std::string& key) const override;

    void SetString(const std::string& key, const std::string& val) override;
    void SetInt(const std::string& key, std::int32_t val) override;
    void SetFloat(const std::string& key, float val) override;
    void SetBool(const std::string& key, bool val) override;
    void SetObject(const std::string& key, std::shared_ptr<engine::Object> val) override;

    void ResetString(const std::string& key) override;
    void ResetInt(const std::string& key) override;
    void ResetFloat(const std::string& key) override;
    void ResetBool(const std::string& key) override;
    void ResetObject(const std::string& key) override;
    void ResetAll() override;
    // Prunes the authored list to the current bundle's entry and clears that asset's unused fields; logs
    // "No Bundle Id Matches currentbundleId !" and changes nothing when no entry matches. The dictionary stays.
    void ClearUnused() override;

private:
    AbstractConfigScriptableObject& Current() const;

    std::string currentbundleId_;
    std::vector<BundleIdToAbstractConfig> subconfigs_;
    std::unordered_map<std::string, std::shared_ptr<AbstractConfigScriptableObject>> subconfigDico_;
};

// The configuration asset of a data file in the read-only assets folder, read once and shared afterwards, as an
// engine shares a loaded asset. Errors (DataAssetError) name the file and the field; sub-assets referred to by
// path load the same way, and a file that refers back to itself is refused.
std::shared_ptr<AbstractConfigScriptableObject> LoadConfigAsset(std::string_view relativePath);
// The asset an inline JSON value describes (the format of a data file); json::FieldError names a bad field.
std::shared_ptr<AbstractConfigScriptableObject> ConfigAssetFromJson(const nlohmann::json& j);

// Puts one configuration asset into the container under AbstractConfigScriptableObject.
class GlobalConfigInstallerSO : public di::Installer {
public:
    // The data file the program ships.
    static constexpr std::string_view DefaultAssetPath = "config/global_config.json";

    // ArgumentNullException without an asset.
    explicit GlobalConfigInstallerSO(std::shared_ptr<AbstractConfigScriptableObject> config);
    // Loads the asset of the data file now, together with the installer.
    explicit GlobalConfigInstallerSO(std::string_view relativePath);

    const std::shared_ptr<AbstractConfigScriptableObject>& Config() const { return config_; }

    void InstallBindings() override;

private:
    std::shared_ptr<AbstractConfigScriptableObject> config_;
};

// --- Templates -----------------------------------------------------------------------------------------------

template <class T>
std::shared_ptr<T> AbstractConfigScriptableObject::GetObject(const std::string& key) const {
    std::shared_ptr<engine::Object> stored = GetObject(key);
    if (!stored)
        return nullptr;
    if (auto typed = std::dynamic_pointer_cast<T>(stored))
        return typed;
    const engine::Object& object = *stored;
    throw InvalidCastException("Unable to cast object of type '" + di::ShortTypeName(typeid(object)) + "' to type '" +
                               di::ShortTypeName<T>() + "'.");
}

}  // namespace framework
