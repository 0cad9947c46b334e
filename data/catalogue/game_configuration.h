#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/catalogue/ordered_dictionary.h"
#include "platform/rx/rx.h"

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

template <class TLevelConfigData>
class LevelConfiguration final : public ILevelConfiguration<TLevelConfigData> {
public:
    LevelConfiguration(std::int32_t levelIndex, std::string id, std::string categoryId,
                       TLevelConfigData levelConfigData, bool requireAdDisplay, std::int32_t requiredCompletedLevels,
                       bool premium)
        : levelIndex_(levelIndex),
          id_(std::move(id)),
          categoryId_(std::move(categoryId)),
          levelConfigData_(std::move(levelConfigData)),
          requireAdDisplay_(requireAdDisplay),
          requiredCompletedLevels_(requiredCompletedLevels),
          premium_(premium) {}

    std::int32_t LevelIndex() const override { return levelIndex_; }
    const std::string& Id() const override { return id_; }
    const std::string& CategoryId() const override { return categoryId_; }
    bool RequireAdDisplay() const override { return requireAdDisplay_; }
    std::int32_t RequiredCompletedLevels() const override { return requiredCompletedLevels_; }
    const TLevelConfigData& LevelConfigData() const override { return levelConfigData_; }
    std::shared_ptr<ILevelConfiguration<TLevelConfigData>> NextLevel() const override { return nextLevel_.lock(); }
    void SetNextLevel(const std::shared_ptr<ILevelConfiguration<TLevelConfigData>>& nextLevel) override {
        nextLevel_ = nextLevel;
    }
    bool Premium() const override { return premium_; }

private:
    std::int32_t levelIndex_;
    std::string id_;
    std::string categoryId_;
    TLevelConfigData levelConfigData_;
    bool requireAdDisplay_;
    std::int32_t requiredCompletedLevels_;
    bool premium_;
    std::weak_ptr<ILevelConfiguration<TLevelConfigData>> nextLevel_;
};

template <class TLevelConfigData, class TCategoryConfigData>
class CategoryConfiguration final : public ICategoryConfiguration<TLevelConfigData, TCategoryConfigData> {
public:
    using Base = ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>;
    using typename Base::LevelPtr;

    CategoryConfiguration(std::int32_t index, std::string id, std::int32_t softCurrencyCost,
                          TCategoryConfigData categoryConfigData, std::vector<LevelPtr> levels = {})
        : index_(index),
          id_(std::move(id)),
          localizationKeyName_("Category_" + id_ + "_Name"),
          softCurrencyCost_(softCurrencyCost),
          categoryConfigData_(std::move(categoryConfigData)),
          levels_(std::move(levels)) {}

    std::int32_t Index() const override { return index_; }
    const std::string& Id() const override { return id_; }
    const std::string& LocalizationKeyName() const override { return localizationKeyName_; }
    std::int32_t SoftCurrencyCost() const override { return softCurrencyCost_; }
    const TCategoryConfigData& CategoryConfigData() const override { return categoryConfigData_; }
    const std::vector<LevelPtr>& Levels() const override { return levels_; }
    std::shared_ptr<Base> PreviousCategory() const override { return previousCategory_.lock(); }
    void SetPreviousCategory(const std::shared_ptr<Base>& previousCategory) override {
        previousCategory_ = previousCategory;
    }
    std::shared_ptr<Base> NextCategory() const override { return nextCategory_.lock(); }
    void SetNextCategory(const std::shared_ptr<Base>& nextCategory) override { nextCategory_ = nextCategory; }

    // Appends a level to the category's list while the catalogue is built.
    void AddLevel(LevelPtr level) { levels_.push_back(std::move(level)); }

private:
    std::int32_t index_;
    std::string id_;
    std::string localizationKeyName_;
    std::int32_t softCurrencyCost_;
    TCategoryConfigData categoryConfigData_;
    std::vector<LevelPtr> levels_;
    std::weak_ptr<Base> previousCategory_;
    std::weak_ptr<Base> nextCategory_;
};

template <class TLevelConfigData, class TCategoryConfigData>
class GameConfiguration final : public IGameConfiguration<TLevelConfigData, TCategoryConfigData> {
public:
    using Base = IGameConfiguration<TLevelConfigData, TCategoryConfigData>;
    using typename Base::CategoryDictionary;
    using typename Base::LevelDictionary;

    GameConfiguration(std::string version, LevelDictionary levelConfigurations,
                      CategoryDictionary categoryConfigurations)
        : version_(std::move(version)),
          levelConfigurations_(std::move(levelConfigurations)),
          categoryConfigurations_(std::move(categoryConfigurations)) {}

    const std::string& Version() const override { return version_; }
    const LevelDictionary& LevelConfigurations() const override { return levelConfigurations_; }
    const CategoryDictionary& CategoryConfigurations() const override { return categoryConfigurations_; }

private:
    std::string version_;
    LevelDictionary levelConfigurations_;
    CategoryDictionary categoryConfigurations_;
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
