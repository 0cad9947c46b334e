#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/data/ordered_dictionary.h"
#include "platform/rx/observer.h"

// The level catalogue in memory: every level and every category of the game with their ring links. The code is
// generic over the game's level record and category record; the composition roots close it.
//
// Ownership: the catalogue object (IGameConfiguration) owns every level and category, and a category owns the
// levels of its list. The ring links (NextLevel, NextCategory, PreviousCategory) are weak, since rings of owning
// links would never be released: keep the catalogue while following them. Links are set only while the
// catalogue is built; after that nothing changes it.

namespace data {

template <class TLevelConfigData>
class ILevelConfiguration {
public:
    virtual ~ILevelConfiguration() = default;

    // The level's place in the catalogue's list of levels, from 1.
    virtual std::int32_t LevelIndex() const = 0;
    virtual const std::string& Id() const = 0;
    virtual const std::string& CategoryId() const = 0;
    // The level is unlocked by watching a rewarded video.
    virtual bool RequireAdDisplay() const = 0;
    // The number of completed levels that unlocks the level.
    virtual std::int32_t RequiredCompletedLevels() const = 0;
    virtual const TLevelConfigData& LevelConfigData() const = 0;
    // The next level in play order, across categories; the last level leads to the first. Empty when unset or
    // when the linked level is gone.
    virtual std::shared_ptr<ILevelConfiguration> NextLevel() const = 0;
    virtual void SetNextLevel(const std::shared_ptr<ILevelConfiguration>& nextLevel) = 0;
    virtual bool Premium() const = 0;

    // Levels are the same level when their ids are the same text; a missing other is never equal.
    bool Equals(const ILevelConfiguration* other) const { return other != nullptr && other->Id() == Id(); }
    bool Equals(const std::shared_ptr<const ILevelConfiguration>& other) const { return Equals(other.get()); }
    bool Equals(std::nullptr_t) const { return false; }
    friend bool operator==(const ILevelConfiguration& left, const ILevelConfiguration& right) {
        return left.Equals(&right);
    }
};

template <class TLevelConfigData, class TCategoryConfigData>
class ICategoryConfiguration {
public:
    using LevelPtr = std::shared_ptr<ILevelConfiguration<TLevelConfigData>>;

    virtual ~ICategoryConfiguration() = default;

    // The category's place in the catalogue's list of categories, from 1.
    virtual std::int32_t Index() const = 0;
    virtual const std::string& Id() const = 0;
    // The key of the category's name in the localisation table: "Category_" + Id + "_Name".
    virtual const std::string& LocalizationKeyName() const = 0;
    virtual std::int32_t SoftCurrencyCost() const = 0;
    virtual const TCategoryConfigData& CategoryConfigData() const = 0;
    // The category's levels, in play order.
    virtual const std::vector<LevelPtr>& Levels() const = 0;
    // Neighbours in the ring of categories; empty when unset or when the linked category is gone.
    virtual std::shared_ptr<ICategoryConfiguration> PreviousCategory() const = 0;
    virtual void SetPreviousCategory(const std::shared_ptr<ICategoryConfiguration>& previousCategory) = 0;
    virtual std::shared_ptr<ICategoryConfiguration> NextCategory() const = 0;
    virtual void SetNextCategory(const std::shared_ptr<ICategoryConfiguration>& nextCategory) = 0;

    // Categories are the same category when their ids are the same text; a missing other is never equal.
    bool Equals(const ICategoryConfiguration* other) const { return other != nullptr && other->Id() == Id(); }
    bool Equals(const std::shared_ptr<const ICategoryConfiguration>& other) const { return Equals(other.get()); }
    bool Equals(std::nullptr_t) const { return false; }
    friend bool operator==(const ICategoryConfiguration& left, const ICategoryConfiguration& right) {
        return left.Equals(&right);
    }
};

template <class TLevelConfigData, class TCategoryConfigData>
class IGameConfiguration {
public:
    using Level = ILevelConfiguration<TLevelConfigData>;
    using Category = ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>;
    // Both enumerate in the catalogue's order (of levels, of categories).
    using LevelDictionary = OrderedDictionary<std::string, std::shared_ptr<Level>>;
    using CategoryDictionary = OrderedDictionary<std::string, std::shared_ptr<Category>>;

    virtual ~IGameConfiguration() = default;

    virtual const std::string& Version() const = 0;
    virtual const LevelDictionary& LevelConfigurations() const = 0;
    virtual const CategoryDictionary& CategoryConfigurations() const = 0;
};

// The current catalogue: none until the catalogue is read.
template <class TLevelConfigData, class TCategoryConfigData>
struct CurrentGameConfiguration {
    std::shared_ptr<IGameConfiguration<TLevelConfigData, TCategoryConfigData>> Configuration;
    bool operator==(const CurrentGameConfiguration&) const = default;
};

// The catalogue, once it is read; a later subscriber gets it at once.
template <class TLevelConfigData, class TCategoryConfigData>
class IGameConfigurationStream
    : public virtual rx::IObservable<std::shared_ptr<IGameConfiguration<TLevelConfigData, TCategoryConfigData>>> {};

}  // namespace data
