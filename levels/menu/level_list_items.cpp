/*
 * Fills the rows of the level list, where a row shows either up to two level tiles or one category
 * to unlock. The Init overloads of LevelsListItemExposer choose between the two and hide the other
 * side. A tile draws its resting state in ShowDefaultAppearance, and PlayAnimations later plays
 * the change noted for its level in the animation map and erases that entry. Parts of the scene
 * are held as weak references and locked at each use, so a part that is gone is skipped.
 * Localization may be absent, in which case the keys are shown, but the level and assets services
 * are dereferenced unchecked.
 */
#include "levels/menu/level_list_items.h"

#include <fmt/format.h>

#include "contracts/levels/level_helpers.h"
#include "data/localization/composite_format.h"
#include "platform/engine/log.h"
#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"

namespace levels {

namespace {

// Changes visibility only; touch handling stays as it was, unlike in SetGroupActive.
void SetAlpha(const engine::Ref<engine::CanvasGroup>& group, float alpha) {
    if (const auto alive = group.Lock())
        alive->SetAlpha(alpha);
}

// An alpha of 0 hides an element but keeps its place. Taking it out of the layout lets the
// remaining icon and text close the gap.
void SetInLayout(const engine::Ref<ui::LayoutElement>& element, bool inLayout) {
    if (const auto alive = element.Lock())
        alive->SetIgnoreLayout(!inLayout);
}

// Writes the same text to several labels and sets the size along with it, because the lock label
// is reused for two messages with different sizes.
void SetTexts(const std::vector<engine::Ref<engine::RichText>>& texts, const std::string& text, std::int32_t fontSize) {
    for (const auto& ref : texts) {
        if (const auto alive = ref.Lock()) {
            alive->SetText(text);
            alive->SetFontSize(static_cast<float>(fontSize));
        }
    }
}

void SetTexts(const std::vector<engine::Ref<engine::RichText>>& texts, const std::string& text) {
    for (const auto& ref : texts) {
        if (const auto alive = ref.Lock())
            alive->SetText(text);
    }
}

// The group shows everything and takes touches, or nothing and none.
void SetGroupActive(const engine::Ref<engine::CanvasGroup>& group, bool active) {
    if (const auto alive = group.Lock()) {
        alive->SetAlpha(active ? 1.0f : 0.0f);
        alive->SetInteractable(active);
        alive->SetBlocksRaycasts(active);
    }
}

// For a category "A" the key is "CategoryToUnlock_A_Name". Tiles and category rows share it, so
// both show the same name.
std::string CategoryNameKey(const std::string& categoryId) {
    return "CategoryToUnlock_" + categoryId + "_Name";
}

}  // namespace

const std::map<std::string, engine::Color32>& BorderColors::Table() {
    // Built on the first call and shared afterwards, so the returned reference stays valid. A
    // category missing here gets a fallback colour on a premium tile and no border on a category
    // row.
    static const std::map<std::string, engine::Color32> table{
        {"00020-Category-002", {248, 215, 28, 255}}, {"00040-Category-004", {255, 0, 136, 255}},
        {"00060-Category-006", {255, 183, 0, 255}},  {"00080-Category-008", {74, 119, 250, 255}},
        {"00100-Category-010", {57, 245, 255, 255}}, {"00120-Category-012", {212, 3, 148, 255}},
        {"00140-Category-014", {144, 19, 254, 255}}, {"00160-Category-016", {108, 83, 237, 255}},
    };
    return table;
}

// --- SingleLevelItemExposer ----------------------------------------------------------------------------------

SingleLevelItemExposer::SingleLevelItemExposer(const SingleLevelItemExposer& other)
    : engine::Behaviour(other),
      canvasGroup(other.canvasGroup),
      rectTransform(other.rectTransform),
      mainText(other.mainText),
      lockText(other.lockText),
      singleLevelItemAcReceiver(other.singleLevelItemAcReceiver),
      singleLevelItemAcDispatcher(other.singleLevelItemAcDispatcher),
      previewCanvas(other.previewCanvas),
      mainTextCanvas(other.mainTextCanvas),
      lockCanvas(other.lockCanvas),
      preview(other.preview),
      previewContainerMaskImage(other.previewContainerMaskImage),
      sizeTextLevel(other.sizeTextLevel),
      sizeTextLockLevel(other.sizeTextLockLevel),
      sizeTextAdLevel(other.sizeTextAdLevel),
      iconLockerCanvas(other.iconLockerCanvas),
      iconVideoCanvas(other.iconVideoCanvas),
      iconLockerLayout(other.iconLockerLayout),
      iconVideoLayout(other.iconVideoLayout),
      button(other.button),
      backgroundImage(other.backgroundImage),
      backgroundPremiumBorderImage(other.backgroundPremiumBorderImage),
      backgroundPremiumShiny(other.backgroundPremiumShiny),
      tagPremiumShiny(other.tagPremiumShiny),
      backAtlas(other.backAtlas),
      tagPremiumCanvas(other.tagPremiumCanvas),
      tagPremiumText(other.tagPremiumText) {}

// Both ad streams may be null, and the tile then never blocks taps for a video. The subscriptions
// capture this and are kept in watches_, which OnDestroy disposes.
void SingleLevelItemExposer::Start() {
    // Watched from the tile's creation: no tap counts while any rewarded video runs.
    if (wantToShowRewarded_)
        watches_->Add(
            rx::From(wantToShowRewarded_).Subscribe([this](ads::RewardedAdSourceType) { rewardedShowing_ = true; }));
    // Any result lifts the block, whatever its outcome, so that a failed or cancelled video does
    // not leave the tile deaf.
    if (rewardedResults_)
        watches_->Add(
            rx::From(rewardedResults_).Subscribe([this](const ads::AdRewardedResult<ads::RewardedAdSourceType>&) {
                rewardedShowing_ = false;
            }));
    if (const auto tileButton = button.Lock())
        watches_->Add(tileButton->OnClick().Subscribe([this](rx::Unit) { OnClick(); }));
}

// The watches and the running sequence hold callbacks that capture this, so both have to end with
// the tile.
void SingleLevelItemExposer::OnDestroy() {
    watches_->Dispose();
    if (currentSequence_.HasValue)
        currentSequence_.Value.Kill();
}

// The copy constructor copies references that still point at the source's parts, and this pass
// hands each of them to the map. A new scene reference must be added in both places. The
// background atlas and the text sizes are left out, as they are not parts of the tile.
void SingleLevelItemExposer::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(canvasGroup);
    map.Remap(rectTransform);
    map.Remap(mainText);
    map.Remap(lockText);
    map.Remap(singleLevelItemAcReceiver);
    map.Remap(singleLevelItemAcDispatcher);
    map.Remap(previewCanvas);
    map.Remap(mainTextCanvas);
    map.Remap(lockCanvas);
    map.Remap(preview);
    map.Remap(previewContainerMaskImage);
    map.Remap(iconLockerCanvas);
    map.Remap(iconVideoCanvas);
    map.Remap(iconLockerLayout);
    map.Remap(iconVideoLayout);
    map.Remap(button);
    map.Remap(backgroundImage);
    map.Remap(backgroundPremiumBorderImage);
    map.Remap(backgroundPremiumShiny);
    map.Remap(tagPremiumShiny);
    map.Remap(tagPremiumCanvas);
    map.Remap(tagPremiumText);
}

rx::Observable<rx::Unit> SingleLevelItemExposer::OnPressedOver() const {
    const auto dispatcher = singleLevelItemAcDispatcher.Lock();
    // A stream that never emits spares the subscriber a null check when the dispatcher is gone.
    if (!dispatcher)
        return rx::Never<rx::Unit>();
    return dispatcher->BaseLayerPressedOverEnterSubject.AsObservable();
}

// The level is stored first, because everything the appearance draws is read from
// levelConfiguration_. An empty level hides the tile.
void SingleLevelItemExposer::Init(const framework::Optional<Level>& level, const LevelAnimationsPtr& animations) {
    levelConfiguration_ = level;
    ShowDefaultAppearance(animations);
}

// Hiding also forgets the level. ApplyPremium runs after that, so a hidden tile takes the branch
// that switches border, tag and shine off. When showing, the level must already be stored.
void SingleLevelItemExposer::SetActive(bool active) {
    SetGroupActive(canvasGroup, active);
    if (!active)
        levelConfiguration_ = framework::Optional<Level>{};
    ApplyPremium();
}

// Sets both directions in full, because a tile is reused for other levels and would otherwise keep
// the premium look of the previous one.
void SingleLevelItemExposer::ApplyPremium() {
    const auto border = backgroundPremiumBorderImage.Lock();
    if (levelConfiguration_.HasValue && levelConfiguration_.Value && levelConfiguration_.Value->Premium()) {
        const auto& level = *levelConfiguration_.Value;
        const auto& table = BorderColors::Table();
        const auto colour = table.find(level.CategoryId());
        if (border) {
            border->SetEnabled(true);
            // An unlisted category still gets a border here, in the fallback colour.
            border->SetColor((colour == table.end() ? BorderColors::Fallback : colour->second).ToColor());
        }
        SetAlpha(tagPremiumCanvas, 1.0f);
        if (const auto shiny = tagPremiumShiny.Lock())
            shiny->Play();
        SetTexts(tagPremiumText, localizationManager_ ? localizationManager_->Get(CategoryNameKey(level.CategoryId()))
                                                      : CategoryNameKey(level.CategoryId()));
        if (const auto shiny = backgroundPremiumShiny.Lock())
            shiny->Play();
        return;
    }
    if (const auto shiny = backgroundPremiumShiny.Lock())
        shiny->Stop(0.0f);
    SetAlpha(tagPremiumCanvas, 0.0f);
    if (border)
        border->SetEnabled(false);
    if (const auto shiny = tagPremiumShiny.Lock())
        shiny->Stop(0.0f);
}

// Read from the save on each call, so the lock text and the lock check use the current count.
std::int32_t SingleLevelItemExposer::SavedLevelCount() const {
    return LevelHelper::SavedLevelCount(userSaveData_ ? userSaveData_->Value().UserSaveData.get() : nullptr);
}

// A level that requires no download counts as present without asking the assets service.
bool SingleLevelItemExposer::BundlePresentOrNotNeeded(const data::ILevelConfiguration<LevelConfigData>& level) const {
    return !level.LevelConfigData().RequireDownload || assetsService_->IsLevelAlreadyDownloaded(level, false);
}

void SingleLevelItemExposer::SetBackground(const data::ILevelConfiguration<LevelConfigData>& level) {
    // ((LevelIndex - 1) mod 8) + 1, kept in 1..8 for indexes below 1 too.
    const std::int64_t index = static_cast<std::int64_t>(level.LevelIndex()) - 1;
    // C++ keeps the sign in a remainder, hence the second step. Index 9 gives 8 % 8 = 0 and number
    // 1; index 0 gives -1, then 7, and number 8.
    const std::int64_t number = ((index % 8) + 8) % 8 + 1;
    // Two digits with a leading zero, so number 1 asks for "liste-01".
    const std::string name = fmt::format("liste-{:02}", number);
    std::shared_ptr<engine::Sprite> sprite;
    if (!backAtlas) {
        engine::Log::Warning("SingleLevelItemExposer - no background atlas: level " + level.Id() + " has no picture");
    } else {
        sprite = backAtlas->GetSprite(name);
        if (!sprite)
            engine::Log::Warning("SingleLevelItemExposer - the atlas " + backAtlas->Name() + " has no sprite " + name);
    }
    // Set even when the sprite is null, so that a reused tile does not keep the previous level's
    // picture. The mask takes the same sprite, which keeps the preview within the background's
    // shape.
    if (const auto image = backgroundImage.Lock())
        image->SetSprite(sprite);
    if (const auto image = previewContainerMaskImage.Lock())
        image->SetSprite(sprite);
}

void SingleLevelItemExposer::WriteNumber(const data::ILevelConfiguration<LevelConfigData>& level) {
    const std::string number = localizationManager_ ? localizationManager_->GetNumberStringFormat(level.LevelIndex())
                                                    : std::to_string(level.LevelIndex());
    SetTexts(mainText, number, sizeTextLevel);
}

void SingleLevelItemExposer::SetLockText(const std::string& text, std::int32_t size) {
    SetTexts(lockText, text, size);
}

// The number and the lock are hidden, and the preview takes their place. LoadPreview may leave the
// image unchanged, so the caller first checks that the bundle is present.
void SingleLevelItemExposer::ShowCompleted() {
    SetAlpha(mainTextCanvas, 0.0f);
    SetAlpha(lockCanvas, 0.0f);
    SetPreviewAlpha(1.0f);
    LoadPreview(*levelConfiguration_.Value);
}

// Also the look of a level that still has to be downloaded, and the starting picture of the
// completion animation.
void SingleLevelItemExposer::ShowPlayable() {
    SetAlpha(mainTextCanvas, 1.0f);
    WriteNumber(*levelConfiguration_.Value);
    SetAlpha(lockCanvas, 0.0f);
    SetPreviewAlpha(0.0f);
}

// Shows number and lock together, with the padlock icon in the layout and the video icon out of
// it. ShowLockedByVideo sets the opposite, so each must write both icons.
void SingleLevelItemExposer::ShowLockedByCount(const data::ILevelConfiguration<LevelConfigData>& level) {
    SetAlpha(mainTextCanvas, 1.0f);
    WriteNumber(level);
    SetAlpha(lockCanvas, 1.0f);
    SetAlpha(iconLockerCanvas, 1.0f);
    SetInLayout(iconLockerLayout, true);
    SetAlpha(iconVideoCanvas, 0.0f);
    SetInLayout(iconVideoLayout, false);
    const std::string format = localizationManager_ ? localizationManager_->Get("Splash_Level_Menu_Unlock_Level")
                                                    : "Splash_Level_Menu_Unlock_Level";
    std::string text;
    // The format comes from localization and may be malformed. A failure is logged and the raw
    // format is shown, so one bad translation cannot break the list. With 2 levels saved and 3
    // required, the arguments are "2" and "3".
    try {
        text = data::FormatComposite(
            format, {std::to_string(SavedLevelCount()), std::to_string(level.RequiredCompletedLevels())});
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("SingleLevelItemExposer - ") + error.what());
        text = format;
    }
    SetLockText(text, sizeTextLockLevel);
    SetPreviewAlpha(0.0f);
}

void SingleLevelItemExposer::ShowLockedByVideo() {
    SetAlpha(mainTextCanvas, 1.0f);
    WriteNumber(*levelConfiguration_.Value);
    SetAlpha(lockCanvas, 1.0f);
    SetAlpha(iconLockerCanvas, 0.0f);
    SetInLayout(iconLockerLayout, false);
    SetAlpha(iconVideoCanvas, 1.0f);
    SetInLayout(iconVideoLayout, true);
    SetLockText(localizationManager_ ? localizationManager_->Get("Splash_Level_Menu_Unlock_Ads")
                                     : "Splash_Level_Menu_Unlock_Ads",
                sizeTextAdLevel);
    SetPreviewAlpha(0.0f);
    // Clears the picture that an earlier level may have left in this reused tile.
    if (const auto image = preview.Lock())
        image->SetSprite(nullptr);
}

// Without the bundle this returns silently. With it, a missing picture is an error, and the old
// sprite stays in place.
void SingleLevelItemExposer::LoadPreview(const data::ILevelConfiguration<LevelConfigData>& level) {
    if (!BundlePresentOrNotNeeded(level))
        return;
    const auto picture = assetsService_->GetLevelPreview(level);
    if (!picture) {
        engine::Log::Error(fmt::format("Impossible to load preview {}", level.LevelConfigData().NamePreview));
        return;
    }
    if (const auto image = preview.Lock())
        image->SetSprite(picture);
}

// Picks one of four looks, testing completed first, then locked by count, then locked by video,
// with playable as the rest.
void SingleLevelItemExposer::ShowDefaultAppearance(const LevelAnimationsPtr& animations) {
    if (!levelConfiguration_.HasValue || !levelConfiguration_.Value) {
        SetActive(false);
        return;
    }
    const auto level = levelConfiguration_.Value;
    SetActive(true);
    SetBackground(*level);
    if (levelService_->IsLevelCompleted(*level) && BundlePresentOrNotNeeded(*level)) {
        // While a completion animation is pending, the tile must not show the finished picture
        // yet. It falls through to the checks below, so a playable level keeps its number until
        // PlayAnimations fades it out.
        const bool waiting = animations && animations->contains(level->Id()) &&
                             animations->at(level->Id()) == AnimationType::LevelCompleted;
        if (!waiting) {
            ShowCompleted();
            return;
        }
    }
    if (!levelService_->IsLevelPlayable(*level)) {
        // The count comes before the ad, as in the tap decision: a level with both locks shows the
        // count until enough levels are saved.
        if (SavedLevelCount() < level->RequiredCompletedLevels()) {
            ShowLockedByCount(*level);
            return;
        }
        if (level->RequireAdDisplay()) {
            ShowLockedByVideo();
            return;
        }
        // No lock explains why the level is not playable. If its bundle is missing, that is the
        // reason and nothing is logged; otherwise the configuration contradicts itself. Both cases
        // go on to show the number.
        if (BundlePresentOrNotNeeded(*level))
            engine::Log::Error("Level " + level->Id() + " bad config, not playable nor locked nor ad required");
    }
    ShowPlayable();
}

// Expects an earlier Init, which stored the level and set the background that the animated
// branches leave alone. Without an entry for this level it just redraws the resting state.
void SingleLevelItemExposer::PlayAnimations(const LevelAnimationsPtr& animations) {
    if (!levelConfiguration_.HasValue || !levelConfiguration_.Value) {
        SetActive(false);
        return;
    }
    if (currentSequence_.HasValue) {
        // The handle is copied and the field emptied first, because the OnKill callback writes the
        // same field during Kill.
        auto running = currentSequence_.Value;
        currentSequence_ = {};
        running.Kill();
    }
    const auto level = levelConfiguration_.Value;
    // The default iterator is a mere placeholder for a null map. The condition below tests the
    // pointer first, so it is never compared.
    const auto entry = animations ? animations->find(level->Id()) : LevelAnimations::iterator{};
    if (!animations || entry == animations->end()) {
        ShowDefaultAppearance(animations);
        return;
    }
    SetActive(true);
    const AnimationType kind = entry->second;
    auto sequence = tween::MakeSequence();
    switch (kind) {
        case AnimationType::LevelUnlockRewardedAd:
            // Draws the old, locked state again, so that the fade starts from what the player saw
            // before the unlock.
            ShowLockedByVideo();
            sequence.Append(tween::Fade(lockCanvas, 0.0f, TimeAnimation));
            break;
        case AnimationType::LevelUnlockCompletedRequiredLevels:
            ShowLockedByCount(*level);
            sequence.Append(tween::Fade(lockCanvas, 0.0f, TimeAnimation));
            // Such a level swaps one lock for another. The layer fades to 0, the text changes
            // while it is invisible, and the layer fades back to 1, which takes two TimeAnimation
            // spans instead of one.
            if (level->RequireAdDisplay()) {
                sequence.AppendCallback([this] {
                    SetLockText(localizationManager_ ? localizationManager_->Get("Splash_Level_Menu_Unlock_Ads")
                                                     : "Splash_Level_Menu_Unlock_Ads",
                                sizeTextAdLevel);
                });
                sequence.Append(tween::Fade(lockCanvas, 1.0f, TimeAnimation));
            }
            break;
        case AnimationType::LevelCompleted:
            ShowPlayable();
            // Without a bundle there is no picture to fade to, so the tile stays on its number and
            // the sequence only erases the entry.
            if (BundlePresentOrNotNeeded(*level)) {
                // Runs as the first step of the sequence: alpha goes to 0 before the sprite is
                // set, so the preview cannot flash up ahead of its fade.
                sequence.AppendCallback([this, level] {
                    SetPreviewAlpha(0.0f);
                    LoadPreview(*level);
                });
                sequence.Append(tween::Fade(mainTextCanvas, 0.0f, TimeAnimation));
                // Join runs this together with the number's fade, so one vanishes while the other
                // appears, both within TimeAnimation.
                sequence.Join(tween::To([this] { return PreviewAlpha(); },
                                        [this](float alpha) { SetPreviewAlpha(alpha); }, 1.0f, TimeAnimation));
            }
            break;
        default:
            ShowDefaultAppearance(animations);
            // Nothing was appended, so the sequence is ended here, before it gets the steps that
            // erase the entry and clear the field.
            sequence.Kill();
            return;
    }
    const std::string id = level->Id();
    // Comes last, so the entry remains in the map while the animation runs and is gone once it has
    // been shown. The id is captured by value and does not depend on what the tile holds by then.
    sequence.AppendCallback([animations, id] { animations->erase(id); });
    // Empties the field when the sequence ends, so that a later PlayAnimations does not kill a
    // finished one.
    sequence.OnKill([this] { currentSequence_ = {}; });
    currentSequence_ = framework::Optionals::Of(sequence);
}

// The button is off during a drag, so that letting go of the list over a tile does not count as a
// tap.
void SingleLevelItemExposer::Dragged(bool dragging) {
    if (const auto tileButton = button.Lock())
        tileButton->SetInteractable(!dragging);
}

// The check comes first, so a tap during a rewarded video gives neither the click animation nor
// the vibration.
void SingleLevelItemExposer::OnClick() {
    if (rewardedShowing_)
        return;
    if (const auto receiver = singleLevelItemAcReceiver.Lock())
        receiver->ClickSet();
    if (simpleLightVibrationStream_)
        simpleLightVibrationStream_->Fire();
}

// Read by the preview tween as its current value; a lost group counts as fully transparent.
float SingleLevelItemExposer::PreviewAlpha() const {
    const auto group = previewCanvas.Lock();
    return group ? group->Alpha() : 0.0f;
}

void SingleLevelItemExposer::SetPreviewAlpha(float alpha) {
    SetAlpha(previewCanvas, alpha);
}

// --- CategoryToUnlockItemExposer -----------------------------------------------------------------------------

void CategoryToUnlockItemExposer::Start() {
    // AddTo ties the subscription to this component's lifetime, which the callback needs because
    // it captures this.
    if (const auto rowButton = button.Lock())
        engine::AddTo(rowButton->OnClick().Subscribe([this](rx::Unit) { OnClick(); }), *this);
}

void CategoryToUnlockItemExposer::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(mainCanvasGroup);
    map.Remap(backgroundImage);
    map.Remap(borderImage);
    map.Remap(categoryName);
    map.Remap(categoryPrice);
    map.Remap(button);
    map.Remap(feedbackButtonScript);
    map.Remap(buttonFeedbackAcReceiver);
}

// Makes the row visible before filling it, since the row may have been hidden while it served two
// level tiles.
void CategoryToUnlockItemExposer::Init(const Category& category) {
    SetActive(true);
    categoryConfiguration_ = category;
    if (!category)
        return;
    SetTexts(categoryName, localizationManager_ ? localizationManager_->Get(CategoryNameKey(category->Id()))
                                                : CategoryNameKey(category->Id()));
    SetTexts(categoryPrice, std::to_string(category->SoftCurrencyCost()));
    if (const auto border = borderImage.Lock()) {
        const auto& table = BorderColors::Table();
        const auto colour = table.find(category->Id());
        // An unlisted category has its border switched off, and a listed one has it switched on
        // again, because the row is reused.
        if (colour != table.end()) {
            border->SetColor(colour->second.ToColor());
            border->SetEnabled(true);
        } else {
            border->SetEnabled(false);
        }
    }
    if (const auto background = backgroundImage.Lock()) {
        std::shared_ptr<engine::Sprite> sprite;
        if (resources_) {
            // The category's own picture is tried first and the default one only if that is
            // missing. If neither loads, a null sprite replaces the earlier picture.
            sprite = resources_->LoadSprite(BackgroundPrefix + category->Id());
            if (!sprite)
                sprite = resources_->LoadSprite(DefaultBackground);
        }
        background->SetSprite(sprite);
    }
}

void CategoryToUnlockItemExposer::SetActive(bool active) {
    SetGroupActive(mainCanvasGroup, active);
}

void CategoryToUnlockItemExposer::Dragged(bool dragging) {
    if (const auto rowButton = button.Lock())
        rowButton->SetInteractable(!dragging);
}

// Only triggers the press feedback; the purchase itself is not started from here.
void CategoryToUnlockItemExposer::OnClick() {
    if (const auto receiver = buttonFeedbackAcReceiver.Lock())
        receiver->pressedSet();
}

// --- LevelsListItemExposer -----------------------------------------------------------------------------------

std::shared_ptr<SingleLevelItemExposer> LevelsListItemExposer::Tile(std::size_t which) const {
    // An index beyond the list gives null just like a lost tile, so callers need a single check
    // and a row with one tile also works.
    return which < itemExposers.size() ? itemExposers[which].Lock() : nullptr;
}

// Tiles and category row remap their own parts; this one handles only the references held by the
// row.
void LevelsListItemExposer::RemapReferences(const engine::ReferenceMap& map) {
    map.Remap(rootRectTransform);
    map.Remap(itemExposers);
    map.Remap(categoryToUnlockItemExposer);
}

// Turns the row into a category row. Hiding the tiles also drops their levels, so a later
// PlayAnimation cannot bring them back.
void LevelsListItemExposer::Init(const CategoryToUnlockItemExposer::Category& category) {
    for (std::size_t i = 0; i < itemExposers.size(); ++i) {
        if (const auto tile = Tile(i))
            tile->SetActive(false);
    }
    if (const auto row = CategoryRow())
        row->Init(category);
}

// Turns the row into a pair of tiles. With an odd number of levels the last row passes an empty
// second level, which hides that tile.
void LevelsListItemExposer::Init(const framework::Optional<Level>& first, const framework::Optional<Level>& second,
                                 const LevelAnimationsPtr& animations) {
    if (const auto row = CategoryRow())
        row->SetActive(false);
    if (const auto tile = Tile(0))
        tile->Init(first, animations);
    if (const auto tile = Tile(1))
        tile->Init(second, animations);
}

// Blanks both sides, so the row shows nothing and takes no touches.
void LevelsListItemExposer::Disabled() {
    for (std::size_t i = 0; i < itemExposers.size(); ++i) {
        if (const auto tile = Tile(i))
            tile->SetActive(false);
    }
    if (const auto row = CategoryRow())
        row->SetActive(false);
}

void LevelsListItemExposer::Dragged(bool dragging) {
    for (std::size_t i = 0; i < itemExposers.size(); ++i) {
        if (const auto tile = Tile(i))
            tile->Dragged(dragging);
    }
    if (const auto row = CategoryRow())
        row->Dragged(dragging);
}

// Passes the same map to each tile. A tile looks up and erases only its own level's entry, and one
// without a level stays hidden.
void LevelsListItemExposer::PlayAnimation(const LevelAnimationsPtr& animations) {
    for (std::size_t i = 0; i < itemExposers.size(); ++i) {
        if (const auto tile = Tile(i))
            tile->PlayAnimations(animations);
    }
}

}  // namespace levels
