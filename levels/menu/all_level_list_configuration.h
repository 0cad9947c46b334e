/*
 * Decides what each spawned row shows and listens to, and when the whole list may run, be dragged
 * or be moved to another level. RefreshVisualElement looks an index up in the injected rows, and
 * Fill binds that row's tiles or category button, keeping the subscriptions per row in listeners_.
 * Start wires the menu, popup, unlock and animation streams; their handlers re-read current state
 * and reach the spawned rows through one shared subject. A tap on a playable level silences the
 * spawned rows before it is passed on, and RefreshSpawnedRows gives them listeners again.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "contracts/data/game_configuration.h"
#include "contracts/data/user_save_data.h"
#include "contracts/gameplay/startup_signals.h"
#include "contracts/levels/category_configuration_data.h"
#include "contracts/levels/level_clicked_info.h"
#include "contracts/levels/level_config_data.h"
#include "contracts/levels/level_save_data.h"
#include "contracts/levels/level_service.h"
#include "contracts/levels/list_item_animation.h"
#include "contracts/screens/menu_state.h"
#include "contracts/screens/menu_state_streams.h"
#include "contracts/screens/popup_state.h"
#include "levels/menu/category_unlock_animation_controller.h"
#include "levels/menu/items_to_display_in_list_controller.h"
#include "levels/menu/level_list_items.h"
#include "platform/di/injection.h"
#include "platform/engine/rect_transform.h"
#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/operators.h"
#include "platform/rx/subject.h"
#include "ui/list/infinite_list_configuration.h"
#include "ui/list/over_drag_feedback.h"

namespace levels {

// The splash screen's level list: rows of two level tiles, or one row per category still sold for soft currency;
// taps on the tiles reach the level-click decision, taps on a category row its purchase. TGamePopup and
// TSplashPopup are the kinds of the game's popups and of the splash popups: the list is dragged only while both
// are closed.
template <class TGamePopup, class TSplashPopup>
class AllLevelListConfiguration : public ui::MonoInfiniteListConfiguration<LevelsListItemExposer> {
public:
    using Rows = ItemsToDisplayInList<LevelConfigData, CategoryConfigurationData>;
    using Row = ItemToDisplayInList<LevelConfigData, CategoryConfigurationData>;
    using RowPtr = std::shared_ptr<LevelsListItemExposer>;
    using ItemList = ui::IInfiniteListConfiguration<LevelsListItemExposer>::ItemList;
    using Level = std::shared_ptr<data::ILevelConfiguration<LevelConfigData>>;
    using CurrentCatalogue =
        rx::IReadOnlyReactiveProperty<data::CurrentGameConfiguration<LevelConfigData, CategoryConfigurationData>>;
    using CurrentSave = rx::IReadOnlyReactiveProperty<data::CurrentUserSaveData<LevelSaveData>>;
    using CategoryClicks = ClickOnCategoryToBuyController<LevelConfigData, CategoryConfigurationData>;

    // Tile rows and category rows share this height. The pop margins in Start are written out
    // separately, so they match one row only while this stays 155.
    static constexpr float RowHeight = 155.0f;

    AllLevelListConfiguration() = default;
    // A copy is another list: the same scene settings, its own animations and listeners.
    AllLevelListConfiguration(const AllLevelListConfiguration& other)
        : ui::MonoInfiniteListConfiguration<LevelsListItemExposer>(other),
          overDragTop(other.overDragTop),
          overDragBottom(other.overDragBottom) {}

    // Both references are handed to the over-drag feedback together and are swapped together in
    // RemapReferences.
    engine::Ref<engine::RectTransform> overDragTop;
    engine::Ref<engine::RectTransform> overDragBottom;
    // The tile animations waiting to be played, shared with every tile.
    LevelAnimationsPtr levelAnimations = std::make_shared<LevelAnimations>();
    // A row sent here stops listening to the taps it listened to.
    rx::Subject<RowPtr> cancelClickListening;

    // Whether every spawned row stopped listening after a tap on a playable level.
    bool RowsAreDeaf() const { return rowsDeaf_; }

    void RefreshVisualElement(std::int32_t index, const RowPtr& row, ui::RefreshReason reason) override {
        const auto& items = itemsToDisplayInList_->Value().Items;
        // Signed on purpose: with no rows, count - 1 is -1 rather than a huge unsigned number. A
        // missing list counts as empty, so any index is then out of range and the row ends up
        // disabled.
        const auto count = items ? static_cast<std::int64_t>(items->size()) : 0;
        row->isFirst = index == 0;
        row->isLast = index == count - 1;
        row->size = RowHeight;
        if (const auto root = row->RootRectTransform())
            root->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, RowHeight);
        // ManualRefresh has to count as shown, since RefreshSpawnedRows passes it for rows already
        // on screen; without it that refresh would disable them instead of refilling them.
        const bool shown = reason == ui::RefreshReason::Show || reason == ui::RefreshReason::ShowInstant ||
                           reason == ui::RefreshReason::ManualRefresh;
        // The index is checked again here because the rows can be replaced by a shorter list after
        // a row was spawned. Such a row is disabled and loses its listeners, so it cannot report a
        // tap for content that is gone.
        if (!shown || index < 0 || index >= count) {
            row->Disabled();
            Cancel(row);
            return;
        }
        Fill(row, (*items)[static_cast<std::size_t>(index)]);
    }

    void InformItemEvent(std::int32_t, const RowPtr&, ui::ItemEventInformation) override {}

    void HandleDragEvent(bool dragging) override {
        ApplyToRows([dragging](const RowPtr& row) { row->Dragged(dragging); });
    }

    void HandleOverDragEvent(float overDrag) override {
        ui::OverDragFeedback::Play(overDragTop, overDragBottom, overDrag);
    }

protected:
    void Start() override {
        // HideEverything arrives when the cover has fully faded in, 0.25 s after the unlock, so
        // the jump is hidden. The start index is written between switching the list off and on, so
        // the list comes back with the new position already set.
        engine::AddTo(rx::From(categoryUnlockAnimation_)
                          .Where([](UnlockCategoryAnimationState state) {
                              return state == UnlockCategoryAnimationState::HideEverything;
                          })
                          .Subscribe([this](UnlockCategoryAnimationState) {
                              Enabled.SetValue(false);
                              PlaceOnSelectedLevel();
                              Enabled.SetValue(true);
                          }),
                      *this);
        ListLinearDrag.SetValue(1.0f);
        ListGeometricDrag.SetValue(0.9999f);
        // One row height plus 0.01, just above the pop margin below, so the two thresholds never
        // coincide for a row lying exactly on the edge.
        ListDepopMargin.SetValue(155.01f);
        ListPopMargin.SetValue(155.0f);
        // Screen and popup changes affect dragging and visibility only from the first loading
        // signal on; First makes sure WatchScreens subscribes once, however often loading
        // completes.
        engine::AddTo(rx::From(loadingCompleted_).First().Subscribe([this](rx::Unit) { WatchScreens(); }), *this);
        // On the way back from the level or options menu the spawned rows still show what they
        // were filled with earlier, and may be deaf after the tap that led away. Refilling them
        // updates their content and restores their listeners.
        engine::AddTo(rx::From(menuStateStream_).Subscribe([this](const screens::MenuState& state) {
            if (state.IsOpening(screens::MenuType::SplashMenu) &&
                (state.IsClosing(screens::MenuType::LevelMenu) || state.IsClosing(screens::MenuType::OptionMenu)))
                RefreshSpawnedRows();
        }),
                      *this);
        // Skip(1) drops the first item delivered, so only later ones are queued. Items are stored
        // by level id, so a newer animation for the same level replaces the waiting one. When the
        // splash menu is not open they stay queued until OnScreensChanged or Fill hands them to
        // the rows.
        engine::AddTo(
            rx::From(listItemAnimations_->LastAnimationItem()).Skip(1).Subscribe([this](const AnimationItem& item) {
                if (item.AnimationType == AnimationType::LevelCompleted ||
                    item.AnimationType == AnimationType::LevelUnlockRewardedAd)
                    (*levelAnimations)[item.Id] = item.AnimationType;
                if (SplashOpen())
                    PlayWaitingAnimations();
            }),
            *this);
        // Following the clicked level starts only once a catalogue exists, and First keeps later
        // catalogues from adding a second subscription.
        engine::AddTo(rx::From(gameConfiguration_)
                          .Where([](const auto& current) { return current.Configuration != nullptr; })
                          .First()
                          .Subscribe([this](const auto&) {
                              engine::AddTo(rx::From(levelClickedController_->LastClickedLevel())
                                                .Subscribe([this](const LevelClickedInfo<LevelConfigData>&) {
                                                    PlaceOnSelectedLevel();
                                                }),
                                            *this);
                          }),
                      *this);
        ListScrollThreshold.SetValue(20.0f);
    }

    // Row subscriptions are not tied to this component through AddTo as those in Start are, and
    // their callbacks capture this, so they have to be disposed here.
    void OnDestroy() override {
        for (auto& [row, listeners] : listeners_)
            listeners->Dispose();
        listeners_.clear();
    }

    // The copy constructor takes both references over unchanged, so a copy names the source's
    // objects until this step swaps them through the map.
    void RemapReferences(const engine::ReferenceMap& map) override {
        ui::MonoInfiniteListConfiguration<LevelsListItemExposer>::RemapReferences(map);
        map.Remap(overDragTop);
        map.Remap(overDragBottom);
    }

private:
    bool SplashOpen() const {
        return menuStateController_->CurrentMenuState()->Value().IsOpen(screens::MenuType::SplashMenu);
    }

    // An absent popup controller counts as closed, because both are optional injections. A popup
    // in any state other than Closed, including a transition, still blocks dragging.
    template <class T>
    static bool Closed(const std::shared_ptr<screens::IPopupController<T>>& popups) {
        return !popups || popups->CurrentPopupState()->Value().TransitionState == screens::PopupTransitionState::Closed;
    }

    void WatchScreens() {
        engine::AddTo(rx::From(menuStateStream_).Subscribe([this](const screens::MenuState&) { OnScreensChanged(); }),
                      *this);
        if (gamePopups_)
            engine::AddTo(
                rx::From(gamePopups_->CurrentPopupState()).Subscribe([this](const auto&) { OnScreensChanged(); }),
                *this);
        if (splashPopups_)
            engine::AddTo(
                rx::From(splashPopups_->CurrentPopupState()).Subscribe([this](const auto&) { OnScreensChanged(); }),
                *this);
    }

    // Shared by the menu stream and both popup streams: it ignores what was sent and reads all
    // three current states, so the result does not depend on which one changed. The list stays
    // enabled while the level or options menu is visible, but dragging needs the splash menu open.
    void OnScreensChanged() {
        const auto state = menuStateController_->CurrentMenuState()->Value();
        const bool splashOpen = state.IsOpen(screens::MenuType::SplashMenu);
        const bool dragAllowed = splashOpen && Closed(gamePopups_) && Closed(splashPopups_);
        ManualDragEnabled.SetValue(dragAllowed);
        Enabled.SetValue(state.IsVisible(screens::MenuType::SplashMenu) ||
                         state.IsVisible(screens::MenuType::LevelMenu) ||
                         state.IsVisible(screens::MenuType::OptionMenu));
        // Rows that went deaf after a tap that started nothing (a popup came instead) listen again once the
        // player can use the list.
        if (dragAllowed && rowsDeaf_)
            RefreshSpawnedRows();
        if (splashOpen)
            PlayWaitingAnimations();
    }

    // Reaches spawned rows only; a row spawned later gets its state from Fill. The action runs
    // while the list's own collection is being iterated, so it must not add or remove rows.
    void ApplyToRows(const std::function<void(const RowPtr&)>& action) {
        ListApplyOnAllListElementsIntentSubject.OnNext([action](const ItemList& items) {
            for (const auto& [index, row] : items)
                action(row);
        });
    }

    void PlayWaitingAnimations() {
        const auto animations = levelAnimations;
        ApplyToRows([animations](const RowPtr& row) { row->PlayAnimation(animations); });
    }

    void RefreshSpawnedRows() {
        // Cleared because the refill gives the rows new listeners. Left set, it would trigger
        // another refresh on each screen change while dragging is allowed.
        rowsDeaf_ = false;
        ListApplyOnAllListElementsIntentSubject.OnNext([this](const ItemList& items) {
            // A copy: a refresh does not change which rows exist, but it must not depend on that.
            const ItemList rows = items;
            for (const auto& [index, row] : rows)
                RefreshVisualElement(index, row, ui::RefreshReason::ManualRefresh);
        });
    }

    // The row of the level last clicked, or else of the last completed level, one row below the top.
    void PlaceOnSelectedLevel() {
        std::string selected;
        // A clicked level takes precedence even if no row holds it; the save is consulted only
        // when nothing was clicked. With neither, the id stays empty and the list starts at row 0.
        const auto& clicked = levelClickedController_->LastClickedLevel()->Value().LevelConfiguration;
        if (clicked) {
            selected = clicked->Id();
        } else if (const auto save = userSaveData_->Value().UserSaveData) {
            selected = save->LastCompletedLevelId;
        }
        std::int32_t start = 0;
        const auto& items = itemsToDisplayInList_->Value().Items;
        if (items && !selected.empty()) {
            for (std::size_t i = 0; i < items->size(); ++i) {
                const auto& row = (*items)[i];
                // Category rows have no levels and are passed over. The second slot can be null,
                // hence the check before reading its id.
                if (row.Levels.HasValue && ((row.Levels.Value[0] && row.Levels.Value[0]->Id() == selected) ||
                                            (row.Levels.Value[1] && row.Levels.Value[1]->Id() == selected))) {
                    // A level in row 5 gives start index 4, leaving one row visible above it; a
                    // level in row 0 would give -1 and is clamped to 0.
                    start = std::max<std::int32_t>(static_cast<std::int32_t>(i) - 1, 0);
                    break;
                }
            }
        }
        StartElementIndex.SetValue(start);
    }

    // Disposes what the row listened to before and returns an empty set, so refilling a row never
    // doubles its tap handlers. The reference holds only until the row is cancelled or filled
    // again.
    rx::CompositeDisposable& ListenersOf(const RowPtr& row) {
        auto& listeners = listeners_[row.get()];
        if (listeners)
            listeners->Dispose();
        listeners = std::make_shared<rx::CompositeDisposable>();
        return *listeners;
    }

    // The signal goes out even for a row with no entry in listeners_, such as one that was never
    // filled.
    void Cancel(const RowPtr& row) {
        cancelClickListening.OnNext(row);
        const auto found = listeners_.find(row.get());
        if (found != listeners_.end()) {
            found->second->Dispose();
            listeners_.erase(found);
        }
    }

    // Old listeners are replaced before the kind of row is known, so a row that changes from
    // category to levels, as after an unlock, keeps no purchase handler.
    void Fill(const RowPtr& row, const Row& item) {
        auto& listeners = ListenersOf(row);
        if (item.Category.HasValue) {
            row->Init(item.Category.Value);
            const auto categoryRow = row->CategoryRow();
            const auto button = categoryRow ? categoryRow->FeedbackButtonScript() : nullptr;
            if (button) {
                // Copied because item points into the current rows, which an unlock replaces while
                // the button's handler may still be alive.
                const auto category = item.Category.Value;
                listeners.Add(button->OnClickAsObservable().Subscribe([this, category](rx::Unit) {
                    categoryClicks_->CategoryClicked().SetValueAndForceNotify(category);
                }));
            }
            return;
        }
        if (!item.Levels.HasValue)
            return;
        // A category of five levels yields the pairs 1-2, 3-4 and 5 alone; in the last one the
        // null second slot becomes an empty optional and only tile 0 is listened to.
        const auto first = framework::Optionals::OfNullable(item.Levels.Value[0]);
        const auto second = framework::Optionals::OfNullable(item.Levels.Value[1]);
        row->Init(first, second, levelAnimations);
        ListenToTile(listeners, row->Tile(0));
        if (second.HasValue)
            ListenToTile(listeners, row->Tile(1));
        // The broadcast in PlayWaitingAnimations reached only the rows spawned at that moment, so
        // a row filled while the splash menu is open has to play its own waiting animations.
        if (SplashOpen())
            row->PlayAnimation(levelAnimations);
    }

    void ListenToTile(rx::CompositeDisposable& listeners, const std::shared_ptr<SingleLevelItemExposer>& tile) {
        if (!tile)
            return;
        // Held weakly so that the handler, stored with the tile's own observable, does not keep
        // the tile alive.
        std::weak_ptr<SingleLevelItemExposer> weakTile = tile;
        listeners.Add(tile->OnPressedOver().Subscribe([this, weakTile](rx::Unit) {
            const auto pressed = weakTile.lock();
            if (!pressed)
                return;
            // Read at the moment of the tap, not when the row was filled. A level that is not
            // playable is still reported, but the rows keep listening, so the player can tap again
            // at once.
            const auto level = pressed->LevelConfiguration();
            // Silencing comes before the click is published, so no second tile can report a tap
            // while the first one is being acted on.
            if (levelService_->IsLevelPlayable(level))
                CancelAllRows();
            if (level.HasValue && level.Value)
                levelClickedController_->LastRawClickedLevel().SetValueAndForceNotify(level.Value);
        }));
    }

    void CancelAllRows() {
        rowsDeaf_ = true;
        ListApplyOnAllListElementsIntentSubject.OnNext([this](const ItemList& items) {
            const ItemList rows = items;
            for (const auto& [index, row] : rows)
                Cancel(row);
        });
    }

    // Keyed by the row's address, used purely as an identity and never dereferenced; an entry does
    // not keep its row alive.
    std::map<const LevelsListItemExposer*, std::shared_ptr<rx::CompositeDisposable>> listeners_;
    bool rowsDeaf_ = false;

    // Only the two popup controllers may be missing, which is why they alone are tested for null
    // before use.
    DI_INJECT(itemsToDisplayInList_, levelClickedController_, categoryClicks_, levelService_, categoryUnlockAnimation_,
              menuStateStream_, menuStateController_, loadingCompleted_, di::Optional(gamePopups_),
              di::Optional(splashPopups_), listItemAnimations_, gameConfiguration_, userSaveData_)
    std::shared_ptr<rx::IReadOnlyReactiveProperty<Rows>> itemsToDisplayInList_;
    // Taps are written to its raw property; the position is taken from LastClickedLevel, a
    // separate property this class only reads.
    std::shared_ptr<ILevelClickedController<LevelConfigData>> levelClickedController_;
    std::shared_ptr<CategoryClicks> categoryClicks_;
    std::shared_ptr<ILevelService<LevelConfigData>> levelService_;
    std::shared_ptr<ICategoryUnlockAnimationStateStream> categoryUnlockAnimation_;
    // The stream tells when the menu changes, while the controller below is asked for the state at
    // any moment, as SplashOpen does.
    std::shared_ptr<screens::ICurrentMenuStateStream> menuStateStream_;
    std::shared_ptr<screens::ICurrentMenuStateController> menuStateController_;
    std::shared_ptr<gameplay::ILoadingCompletedStream> loadingCompleted_;
    std::shared_ptr<screens::IPopupController<TGamePopup>> gamePopups_;
    std::shared_ptr<screens::IPopupController<TSplashPopup>> splashPopups_;
    std::shared_ptr<IListItemAnimationController> listItemAnimations_;
    // Serves only as the signal that a catalogue exists; the rows themselves come from
    // itemsToDisplayInList_.
    std::shared_ptr<CurrentCatalogue> gameConfiguration_;
    std::shared_ptr<CurrentSave> userSaveData_;
};

}  // namespace levels
