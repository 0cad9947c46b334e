/*
 * Holds the level catalogue in memory as linked objects: a root with lookup tables, categories
 * with their levels, and the levels. Building takes two phases, since an object must exist before
 * a neighbour can point to it: construction fills in the values, then the setters join the levels
 * into one ring and the categories into another. The root's tables share ownership of the entries,
 * while ring links are weak, so whoever walks a ring must keep the catalogue alive.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/data/game_configuration.h"

// The catalogue objects that the catalogue reader builds; everything else reads them through the interfaces.

namespace data {

template <class TLevelConfigData>
class LevelConfiguration final : public ILevelConfiguration<TLevelConfigData> {
public:
    // The reader counts levelIndex from 1 through the whole file, not within a category: if five
    // levels of other categories come first, a category's first level has index 6.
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
    // Null until SetNextLevel has run, and again once the next level is destroyed. The reader
    // links the last level back to the first, across categories, so a lone level is its own next.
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
    // Weak because the levels form a ring: with shared links each would keep the next alive and
    // the ring would never be freed.
    std::weak_ptr<ILevelConfiguration<TLevelConfigData>> nextLevel_;
};

template <class TLevelConfigData, class TCategoryConfigData>
class CategoryConfiguration final : public ICategoryConfiguration<TLevelConfigData, TCategoryConfigData> {
public:
    using Base = ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>;
    using typename Base::LevelPtr;

    // The key is built from the id_ member because the parameter has been moved from by then; id
    // "animals" gives "Category_animals_Name".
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
    // Must stay declared after id_: members are initialised in declaration order, and the key
    // reads id_.
    std::string localizationKeyName_;
    std::int32_t softCurrencyCost_;
    TCategoryConfigData categoryConfigData_;
    // In file order, as the reader appends them; the list stays empty for a category that no level
    // names.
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

    // Moving the tables in leaves the ring links intact, since those refer to the entries and not
    // to the tables.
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

}  // namespace data
