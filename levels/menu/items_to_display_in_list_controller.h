#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/gameplay/soft_currency.h"
#include "contracts/levels/category_to_unlock_clicked.h"
#include "contracts/levels/unlockable_content.h"
#include "framework/abstract_controller.h"
#include "framework/optional.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"

namespace levels {

// One row of the level list: two levels side by side, or one category sold for soft currency.
template <class TLevelConfigData, class TCategoryConfigData>
struct ItemToDisplayInList {
    using LevelPtr = std::shared_ptr<data::ILevelConfiguration<TLevelConfigData>>;
    using CategoryPtr = std::shared_ptr<data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>>;

    // The second level is empty for the last level of a category with an odd number of levels.
    framework::Optional<std::array<LevelPtr, 2>> Levels;
    framework::Optional<CategoryPtr> Category;

    bool operator==(const ItemToDisplayInList&) const = default;
};

// The rows in list order; the default value has no list.
template <class TLevelConfigData, class TCategoryConfigData>
struct ItemsToDisplayInList {
    std::shared_ptr<const std::vector<ItemToDisplayInList<TLevelConfigData, TCategoryConfigData>>> Items;

    bool operator==(const ItemsToDisplayInList&) const = default;
};

// Builds the rows from the first catalogue, and again after each category unlock: categories by their display
// order (ties keep the catalogue's order); a category still sold for soft currency is one row, any other one
// row per pair of its levels.
template <class TLevelConfigData, class TCategoryConfigData>
class ItemsToDisplayInListController final : public framework::AbstractController {
public:
    using Rows = levels::ItemsToDisplayInList<TLevelConfigData, TCategoryConfigData>;
    using Row = ItemToDisplayInList<TLevelConfigData, TCategoryConfigData>;
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<TLevelConfigData, TCategoryConfigData>>;

    std::shared_ptr<rx::IReadOnlyReactiveProperty<Rows>> ItemsToDisplayInList() const {  // NOLINT: the design's name
        return itemsToDisplayInList_.AsReadOnly();
    }

    // The rows of a catalogue, given which categories are unlocked.
    template <class TIsUnlocked>
    static std::vector<Row> Build(const data::IGameConfiguration<TLevelConfigData, TCategoryConfigData>& catalogue,
                                  TIsUnlocked isUnlocked) {
        std::vector<typename Row::CategoryPtr> categories;
        for (const auto& [id, category] : catalogue.CategoryConfigurations()) {
            if (category)
                categories.push_back(category);
        }
        std::stable_sort(categories.begin(), categories.end(), [](const auto& a, const auto& b) {
            return a->CategoryConfigData().DisplayOrder < b->CategoryConfigData().DisplayOrder;
        });
        std::vector<Row> rows;
        for (const auto& category : categories) {
            if (category->SoftCurrencyCost() > 0 && !isUnlocked(category->Id())) {
                rows.push_back(Row{{}, framework::Optionals::Of(category)});
                continue;
            }
            const auto& levels = category->Levels();
            for (std::size_t i = 0; i < levels.size(); i += 2) {
                const typename Row::LevelPtr second = i + 1 < levels.size() ? levels[i + 1] : nullptr;
                rows.push_back(
                    Row{framework::Optionals::Of(std::array<typename Row::LevelPtr, 2>{levels[i], second}), {}});
            }
        }
        return rows;
    }

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(gameConfiguration_)
                            .Where([](const auto& current) { return current.Configuration != nullptr; })
                            .First()
                            .Subscribe([this](const auto&) {
                                Rebuild();
                                Disposable->Add(rx::From(unlockableCategoryService_->LastUnlockedContent())
                                                    .Where([](const UnlockableContent& c) { return !c.Id.empty(); })
                                                    .Subscribe([this](const UnlockableContent&) { Rebuild(); }));
                            }));
    }

private:
    void Rebuild() {
        const auto catalogue = gameConfiguration_->Value().Configuration;
        if (!catalogue)
            return;
        auto rows = Build(*catalogue,
                          [this](const std::string& id) { return unlockableCategoryService_->HasUnlockedContent(id); });
        itemsToDisplayInList_.SetValueAndForceNotify(Rows{std::make_shared<const std::vector<Row>>(std::move(rows))});
    }

    rx::ReactiveProperty<Rows> itemsToDisplayInList_;

    DI_INJECT(gameConfiguration_, unlockableCategoryService_)
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
    std::shared_ptr<IUnlockableContentService<UnlockableCategory>> unlockableCategoryService_;
};

// Joins each tap on a category row with the latest soft-currency balance; a tap before the first balance is
// dropped.
template <class TLevelConfigData, class TCategoryConfigData>
class ClickOnCategoryToBuyController final
    : public framework::AbstractController,
      public ICategoryToUnlockClickedStream<TLevelConfigData, TCategoryConfigData> {
public:
    using Contracts = di::Contracts<ICategoryToUnlockClickedStream<TLevelConfigData, TCategoryConfigData>>;
    using Category = std::shared_ptr<data::ICategoryConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using Click = CategoryAndAffordable<TLevelConfigData, TCategoryConfigData>;
    using Balance = gameplay::SoftCurrencySignal;

    [[nodiscard]] rx::Subscription Subscribe(rx::ObserverPtr<Click> observer) override {
        return subject_.Subscribe(std::move(observer));
    }

    // The list writes the tapped category here, notifying also when it is the same one.
    rx::ReactiveProperty<Category>& CategoryClicked() { return categoryClicked_; }

protected:
    void InitializeController() override {
        Disposable->Add(rx::From(softCurrency_).Subscribe([this](const Balance& balance) {
            balance_ = framework::Optionals::Of(balance);
        }));
        Disposable->Add(
            categoryClicked_.AsObservable()
                .Where([](const Category& category) { return category != nullptr; })
                .Subscribe([this](const Category& category) {
                    if (balance_.HasValue)
                        subject_.OnNext(Click{category, balance_.Value.FinalAmount >= category->SoftCurrencyCost()});
                }));
    }

private:
    rx::Subject<Click> subject_;
    rx::ReactiveProperty<Category> categoryClicked_;
    framework::Optional<Balance> balance_;

    DI_INJECT(softCurrency_)
    std::shared_ptr<gameplay::IUserSoftCurrencyStream> softCurrency_;
};

}  // namespace levels
