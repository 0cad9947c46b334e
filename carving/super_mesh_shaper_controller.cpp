/*
 * Runs a carving level from load to end: it prepares the meshes, drives three timed phases frame
 * by frame, and publishes progress as it goes. A loaded level goes through StartCurrentLevel and
 * StartLevel into StartMeshProcessing, which fills mesh_ and launches the PhaseSequence coroutine.
 * That coroutine lowers the carving height through AffineMesh until the block is done, then paints
 * triangles through SplitPass for the second and third passes. Avatars are tool models tweened to
 * wherever the current frame worked, and the association maps hold their tweens. StopChain must
 * run before the meshes are refilled, and the chain_ number lets a coroutine notice that it has
 * been superseded.
 */
#include "carving/super_mesh_shaper_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "carving/block_mesh.h"
#include "carving/create_mesh_tools.h"
#include "carving/first_pass.h"
#include "carving/merged_normals.h"
#include "platform/engine/frame_loop.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/rx/rx.h"
#include "platform/tween/shortcuts.h"

namespace carving {

namespace {

constexpr float kAvatarMoveDuration = 0.1f;
// Compared with a squared length, so an avatar within 0.001 units of its target counts as arrived
// and gets no tween.
constexpr float kAvatarReachedSqrDistance = 0.000001f;
constexpr float kAvatarTurnedDegrees = 0.000001f;

float DeltaTime() {
    return engine::FrameLoop::Current().DeltaTime();
}

// The angle between two rotations in degrees, as the engine measures it.
float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    // The absolute value makes q and -q, which are the same rotation, give the same angle. The cap
    // at 1 keeps rounding from pushing acos outside its domain.
    const float dot = std::min(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f);
    // Dots this close to 1 are reported as exactly zero, so the smallest angle that can come out
    // otherwise is about 0.16 degrees. Any threshold below that, such as kAvatarTurnedDegrees,
    // therefore just asks whether the angle is zero.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * 57.29578f;
}

engine::Ref<engine::Transform> TransformOf(const std::shared_ptr<AvatarExposer>& avatar) {
    return engine::Ref<engine::Transform>(avatar->GetTransform());
}

}  // namespace

// The id is looked up on the first call and kept in a function static, so later calls skip the
// lookup by string. The two getters below do the same.
int SuperMeshShaperFromIndependentMeshController::ColorName() {
    static const int id = engine::MaterialProperty::PropertyToID("_Color");
    return id;
}
int SuperMeshShaperFromIndependentMeshController::Color1Name() {
    static const int id = engine::MaterialProperty::PropertyToID("_Color1");
    return id;
}
int SuperMeshShaperFromIndependentMeshController::TexturePhase3Name() {
    static const int id = engine::MaterialProperty::PropertyToID("_MainTexP3");
    return id;
}

SuperMeshShaperFromIndependentMeshController::SuperMeshShaperFromIndependentMeshController() = default;

// --- Initialisation ------------------------------------------------------------------------------------------

void SuperMeshShaperFromIndependentMeshController::InitializeController() {
    tween::Tweens::Instance().SetCapacity(500, 50);
    // Whatever stops the controller stops its chain and keeps no avatar tween running.
    Disposable->Add(rx::Disposable::Create([this] {
        // The chain goes first, so that no further frame can create tweens while the maps below
        // are being emptied.
        StopChain();
        KillAll(firstPhaseAvatarsMoveTweenerAssociation_);
        KillAll(firstPhaseAvatarsRotateTweenerAssociation_);
        KillAll(splitPhaseAvatarsMoveTweenerAssociation_);
        // This map holds quaternion tweens, which KillAll cannot take because it is typed for
        // vector tweens, so the same kill-then-clear is written out here.
        for (auto& [avatar, rotation] : splitPhaseAvatarsRotateTweenerAssociation_.Entries())
            if (rotation.IsActive())
                rotation.Kill();
        splitPhaseAvatarsRotateTweenerAssociation_.Clear();
    }));

    Disposable->Add(
        rx::From(loadGameLevelStream_).Subscribe([this](const LoadedLevel& loaded) { StartCurrentLevel(loaded); }));
    // This flag closes FrameGateOpen, which freezes the running phase in place without stopping
    // its chain.
    Disposable->Add(rx::From(wantToShowRewardedStream_).Subscribe([this](Source) { pausedCausedByRewarded_ = true; }));
    // The result itself is not looked at: whatever the outcome, its arrival lets carving continue.
    Disposable->Add(rx::From(adInCubeRewardedResultStream_).Subscribe([this](const ads::AdRewardedResult<Source>&) {
        pausedCausedByRewarded_ = false;
    }));

    // Gives both repaint passes their callbacks. These capture the controller and read settings,
    // upgrades and remote values when called, so a change made mid-pass is seen the next time the
    // pass asks.
    auto configurePass = [this](SplitWorkOnTrianglesPhase& pass, PassAvatars& avatars, CarvingPhase phase) {
        pass.GetSplitValue = [this] { return userAttributesController_->PicksNumberValue(true); };
        pass.GetSpeedValue = [this] { return userAttributesController_->PicksSpeedValue(true); };
        pass.GetPhaseRatio = [this, phase] {
            return configValuesService_->GetDoubleValue(duration_keys::PhaseRatio(phase));
        };
        // A starting value only. StartLevel replaces it with one that reads the level's save.
        pass.GetProgression = [] { return 0.0f; };
        if (phase == CarvingPhase::Second) {
            avatars.GetModel = [this] { return settings_->PicPicSecondPhaseModel; };
            // The return type is spelled out because a lambda would otherwise deduce a value and
            // copy the colour list at each call.
            avatars.GetCycleColors = [this]() -> const std::vector<engine::Color>& {
                return settings_->CyclePicPicColors;
            };
            // A new mesh is built per call, so avatars made from it do not share geometry.
            avatars.GetAvatarMesh = [] { return CreateMeshTools::CreateCone(10, 0.125f, 0.5f); };
            pass.GetPhaseUVInfo = [] { return glm::vec2(0.0f, 1.0f); };
        } else {
            avatars.GetModel = [this] { return settings_->BuffThirdPhaseModel; };
            avatars.GetCycleColors = [this]() -> const std::vector<engine::Color>& {
                return settings_->CycleBuffColors;
            };
            avatars.GetAvatarMesh = [] {
                return CreateMeshTools::CreateSandDownTool(0.2f, 0.1f, 0.5f, 0.25f, 0.1f, 0.15f);
            };
            pass.GetPhaseUVInfo = [] { return glm::vec2(1.0f, 1.0f); };
        }
    };
    configurePass(secondPhase_, secondPhaseAvatars_, CarvingPhase::Second);
    configurePass(thirdPhase_, thirdPhaseAvatars_, CarvingPhase::Third);

    // An upgrade bought while a phase runs resizes the avatars already on screen; avatars made
    // later read the level themselves in MakeAvatar.
    Disposable->Add(rx::From(userAttributesController_->PicksStrengthLevel()).Subscribe([this](std::int64_t level) {
        SetAllSnakeSizeWithAnimation(level);
    }));
    Disposable->Add(
        rx::From(userAttributesController_->PicksMoneyPerPiecesLevel()).Subscribe([this](std::int64_t level) {
            SetParticleAmountWithAnimation(level);
        }));
    Disposable->Add(rx::From(boosterStateStream_).Subscribe([this](const gameplay::BoosterState& state) {
        if (state.State)
            StartBoosterEffect(state.Booster);
        else
            EndBoosterEffect(state.Booster);
    }));
}

// --- Level start ---------------------------------------------------------------------------------------------

void SuperMeshShaperFromIndependentMeshController::StartCurrentLevel(const LoadedLevel& loadedLevel) {
    // Two chains never share the meshes: the one running stops before anything of the new level is touched.
    StopChain();
    // Taken before the attempt so that the error message can name the level. It stays empty when
    // there is no configuration, the case StartLevel rejects.
    const std::string id = loadedLevel.LevelConfiguration ? loadedLevel.LevelConfiguration->Id() : std::string();
    try {
        StartLevel(loadedLevel);
    } catch (const std::exception& error) {
        // The failure may come after the menu watch or the progress timer was set up, so whatever
        // part of the chain exists is taken down before the error is logged.
        StopChain();
        engine::Log::Error(fmt::format("The level {} could not start and is not carved: {}", id, error.what()));
    }
}

// Finds the level's assets and its save, then hands over to the mesh work. It reports trouble by
// throwing, which StartCurrentLevel turns into a log entry. The sculpture checks come before the
// save is touched, so a level without a usable mesh publishes nothing.
void SuperMeshShaperFromIndependentMeshController::StartLevel(const LoadedLevel& loadedLevel) {
    if (!loadedLevel.LevelConfiguration)
        throw std::invalid_argument("the loaded level has no configuration");
    const Level& level = *loadedLevel.LevelConfiguration;
    const levels::LevelConfigData& data = level.LevelConfigData();

    const std::shared_ptr<engine::SceneObject> sculpture = assetsService_->GetLevelObject(level);
    if (!sculpture)
        throw std::runtime_error("the level's bundle gave no sculpture");
    const auto sculptureFilter = sculpture->GetComponentInChildren<engine::MeshFilter>(true);
    if (!sculptureFilter || !sculptureFilter->SharedMesh())
        throw std::runtime_error("the sculpture " + data.NameSculpture + " has no mesh");

    // Cleared even when baked data is switched off, so that the previous level's data cannot be
    // applied to this sculpture.
    bakedData_.reset();
    if (settings_->useBakedData)
        bakedData_ = assetsService_->GetLevelBakedData(level);

    currentSave_.reset();
    // The first save with this level's id wins. Without one, the level starts from a fresh save
    // with all progress at zero.
    for (const gameplay::SaveRunningLevelPtr& save : allSavesRunningLevels_->AllSaves()) {
        if (save && save->LevelId() == level.Id()) {
            currentSave_ = save;
            break;
        }
    }
    if (!currentSave_)
        currentSave_ = std::make_shared<gameplay::SaveRunningLevel>(level.Id(), 0.0f, 0.0f, 0.0f, 0);
    const std::string textureName = data.TextureName;
    currentSave_->UpdateTexture(textureName);
    // The height is the new level's before anything can publish it.
    firstPhaseHeightToCarve_ = currentSave_->ProgressPhase0();
    savedLevelSubject_.OnNext(currentSave_);

    // Both counters are set now rather than when their pass begins, because PublishProgress writes
    // all three phases together. A stale count would overwrite the saved progress of a pass not
    // yet reached.
    secondPhase_.PhaseVertexCountContinuous = currentSave_->ProgressPhase1();
    thirdPhase_.PhaseVertexCountContinuous = currentSave_->ProgressPhase2();
    // The callbacks below hold this save itself, so they keep reading this level's progress even
    // if currentSave_ is later pointed at another one.
    const gameplay::SaveRunningLevelPtr save = currentSave_;
    secondPhase_.GetProgression = [save] { return save->ProgressPhase1(); };
    thirdPhase_.GetProgression = [save] { return save->ProgressPhase2(); };

    // The asset's own mesh is only parked here. SetBuffers copies it and puts the copy in its
    // place before anything is carved.
    targetMeshFilter_->SetSharedMesh(sculptureFilter->SharedMesh());
    const std::shared_ptr<engine::MeshMaterial> targetMaterial = targetMeshRenderer_->GetMaterial();
    if (data.WithUvAndTexture) {
        targetMaterial->SetFloat("_UseLegacyUV", 1.0f);
        targetMaterial->SetTexture(TexturePhase3Name(), assetsService_->GetLevelTexture(level));
    } else {
        // Written explicitly because the same target material serves successive levels, and the
        // previous one may have left the switch at 1.
        targetMaterial->SetFloat("_UseLegacyUV", 0.0f);
    }
    // Must be set before the mesh work: SetColors picks its fallback colour from it, and the
    // duration formulas use it later.
    levelIndex_ = level.LevelIndex();
    StartMeshProcessing(level, textureName);
}

// The order matters. SetBuffers supplies the arrays the other steps read, and CheckBakedData must
// drop unfit data before the three computing steps receive the pointer. The chain is launched
// last, once meshes, colours and flags all belong to the new level.
void SuperMeshShaperFromIndependentMeshController::StartMeshProcessing(const Level& level,
                                                                       const std::string& textureName) {
    SetBuffers();
    CheckBakedData(level);
    TimeIt([this] { ComputeMergedNormals(); }, "Compute MergedNormals");
    TimeIt([this] { CreateMesh(); }, "Create Mesh");
    TimeIt([this] { ProjectMesh(); }, "Project Mesh");
    TimeIt([this] { PreprocessSplitPasses(); }, "Preprocess Second Pass");

    SetColors(level, textureName);
    // EndFirstPhase of an earlier level leaves this renderer off, so the block has to be made
    // visible again.
    moldMeshRenderer_->SetEnabled(true);
    SetPhaseFlags(0.0, 0.0, 0.0);
    // Avatars can outlive a level. First-phase ones are hidden here and reused by AffineMesh,
    // while those of the repaint passes stay hidden until their pass replaces them.
    for (const auto& avatar : firstPhaseAvatars_)
        avatar->SetActive(false);
    for (PassAvatars* pass : {&secondPhaseAvatars_, &thirdPhaseAvatars_})
        for (const auto& avatar : pass->SplitObjectsAvatars)
            avatar->SetActive(false);

    // The number identifies this run. StopChain increments the counter, so a coroutine holding an
    // older number can tell that it no longer owns the meshes.
    const std::uint64_t chain = ++chain_;
    chainRunning_ = true;
    // Leaving for a menu other than the game or pause menu ends the chain. The pause menu merely
    // closes the frame gate, so the level can resume from where it was.
    menuWatch_ = rx::From(currentMenuStateStream_).Subscribe([this](const screens::MenuState& state) {
        if (state.Current != screens::MenuType::InGameMenu && state.Current != screens::MenuType::PauseMenu)
            StopChain();
    });
    // The subscription may deliver a state during the Subscribe call itself, and StopChain has
    // then already run. Going on would start a timer and a routine for a chain that was stopped.
    if (!chainRunning_)
        return;
    progressPublication_ =
        rx::IntervalUnscaled(std::chrono::seconds(5)).Subscribe([this](std::int64_t) { PublishProgress(); });
    chainRoutine_ = engine::FrameLoop::Current().StartRoutine(PhaseSequence(chain));
}

// Refills the sculpture's part of mesh_ from the mesh on the target filter. The per-vertex arrays
// are brought to the vertex count even when the mesh lacks that attribute, so later steps can
// index them by vertex.
void SuperMeshShaperFromIndependentMeshController::SetBuffers() {
    // The controller's own copy: the phases change it, never the sculpture asset.
    const std::shared_ptr<engine::Mesh>& shared = targetMeshFilter_->SharedMesh();
    // Copies the mesh object itself, not just the pointer.
    mesh_.insideMesh = std::make_shared<engine::Mesh>(*shared);
    targetMeshFilter_->SetMesh(mesh_.insideMesh);
    const engine::Mesh& inside = *mesh_.insideMesh;
    const std::size_t count = inside.Vertices().size();
    mesh_.insideMeshVerticesBufferArray = inside.Vertices();
    mesh_.insideMeshTrianglesBufferArray = inside.Triangles();
    // A mesh without normals gets zero vectors in their place. Missing colours are likewise
    // replaced by zeros, alpha included.
    if (inside.Normals().empty())
        mesh_.insideMeshNormalsBufferArray.assign(count, glm::vec3(0.0f));
    else
        mesh_.insideMeshNormalsBufferArray = inside.Normals();
    if (inside.Colors().empty())
        mesh_.insideMeshColorsBufferArray.assign(count, engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    else
        mesh_.insideMeshColorsBufferArray = inside.Colors();
    mesh_.insideMeshColorsBuffer.assign(mesh_.insideMeshColorsBufferArray.begin(),
                                        mesh_.insideMeshColorsBufferArray.end());
    // The second UV channel carries the repaint result: SplitPass uploads this buffer after
    // painting, and it starts the level at zero.
    mesh_.insideMeshUV2Buffer.assign(count, glm::vec2(0.0f));
}

// Leaves bakedData_ either fitting this sculpture or null. Null is a normal outcome that costs
// time only, as the later steps then compute the data.
void SuperMeshShaperFromIndependentMeshController::CheckBakedData(const Level& level) {
    if (!settings_->useBakedData)
        return;
    const std::string& name = level.LevelConfigData().NameSculpture;
    if (!bakedData_) {
        engine::Log::Warning(fmt::format("The level {} has no baked carving data; it is computed", level.Id()));
        return;
    }
    // Resolution, vertex count and sculpture name are checked together. A BakedDataError here is
    // recoverable; any other exception travels up to StartCurrentLevel and ends the level start.
    try {
        bakedData_->CheckFitsLevel(settings_->resolution,
                                   static_cast<std::int64_t>(mesh_.insideMeshVerticesBufferArray.size()), name);
    } catch (const BakedDataError& error) {
        engine::Log::Warning(fmt::format("The baked carving data of level {} is refused, so it is computed: {}",
                                         level.Id(), error.what()));
        bakedData_.reset();
    }
}

void SuperMeshShaperFromIndependentMeshController::ComputeMergedNormals() {
    // The namespace is needed: inside this member the bare name would find the member itself, not
    // the free function.
    carving::ComputeMergedNormals(mesh_, bakedData_.get(), *targetMeshFilter_, *Disposable);
}

void SuperMeshShaperFromIndependentMeshController::CreateMesh() {
    carving::CreateMesh(mesh_, settings_->resolution, bakedData_.get(), *moldMeshFilter_, *Disposable);
}

void SuperMeshShaperFromIndependentMeshController::PreprocessSplitPasses() {
    // The range has no negative values, so the cast to unsigned keeps the number as drawn.
    const auto seed = static_cast<std::uint32_t>(engine::Random::Range(0, 2147483647));
    // Kept for the whole level, since each repaint pass starts from its own copy of this order.
    sortedTrianglesTotal_ = carving::PreprocessSplitPasses(mesh_, bakedData_.get(), seed, settings_->randomPolishing);
}

// Textured levels use one fixed colour pair. Otherwise the entry whose texture name matches is
// taken, and failing that the list is cycled by level index.
void SuperMeshShaperFromIndependentMeshController::SetColors(const Level& level, const std::string& textureName) {
    const auto moldMaterial = moldMeshRenderer_->GetMaterial();
    const auto targetMaterial = targetMeshRenderer_->GetMaterial();
    if (level.LevelConfigData().WithUvAndTexture) {
        moldMaterial->SetColor(ColorName(), settings_->uvMeshColors.phase1);
        targetMaterial->SetColor(Color1Name(), settings_->uvMeshColors.phase2);
        return;
    }
    // If the texture cannot be loaded, the material keeps the one it has.
    if (auto texture = engine::Resources::LoadTexture(textureName))
        targetMaterial->SetTexture(TexturePhase3Name(), std::move(texture));
    const std::vector<SculptColor>& colors = settings_->colors;
    // This return also protects the remainder below from a division by zero.
    if (colors.empty())
        return;
    const auto count = static_cast<std::int32_t>(colors.size());
    // With 5 colours, level 1 gives entry 0, level 5 gives entry 4, and level 7 gives 6 % 5 = 1.
    // Level 0 gives -1, which matters only if no name matches.
    const std::int32_t fallback = (levelIndex_ - 1) % count;
    const SculptColor* chosen = nullptr;
    for (const SculptColor& entry : colors) {
        if (entry.TextureName == textureName) {
            chosen = &entry;
            break;
        }
    }
    if (chosen == nullptr) {
        // The remainder of the integer division, as the catalogue's indices start at 1 (a negative one stays
        // negative and names no entry, so it takes none).
        if (fallback < 0)
            throw std::out_of_range(fmt::format("no sculpture colour at index {}", fallback));
        chosen = &colors[static_cast<std::size_t>(fallback)];
    }
    moldMaterial->SetColor(ColorName(), chosen->phase1);
    targetMaterial->SetColor(Color1Name(), chosen->phase2);
}

// Runs the action at once and logs its wall time. The single stopwatch is shared, so timed actions
// must not be nested: an inner call would reset the outer measurement. If the action throws, no
// time is logged.
void SuperMeshShaperFromIndependentMeshController::TimeIt(const std::function<void()>& action, std::string_view label) {
    sw_.Reset();
    sw_.Start();
    action();
    sw_.Stop();
    const double seconds = std::chrono::duration<double>(sw_.Elapsed()).count();
    engine::Log::Info(fmt::format("{} took {} seconds", label, seconds));
}

// --- The chain -----------------------------------------------------------------------------------------------

engine::Routine SuperMeshShaperFromIndependentMeshController::PhaseSequence(std::uint64_t chain) {
    // A flag's subscriber may start another level inside the call; this chain then stops where it stands.
    co_await engine::WaitForSecondsUnscaled(static_cast<double>(settings_->waitSecondsBeforeInGameStart));
    // Raising the flag comes before the phase's own setup, so subscribers hear of the phase before
    // its first step.
    SetPhaseFlags(1.0, 0.0, 0.0);
    if (chain != chain_)
        co_return;

    BeginFirstPhase();
    // The first carving step waits for the end of the frame, whereas the repaint loops below take
    // their first step straight away.
    co_await engine::WaitForEndOfFrame();
    // AffineMesh answers true both while material remains and while the game is paused, so a pause
    // just lengthens this loop.
    while (AffineMesh())
        co_await engine::WaitForEndOfFrame();
    EndFirstPhase();
    SetPhaseFlags(0.0, 1.0, 0.0);
    if (chain != chain_)
        co_return;

    BeginSplitPhase(secondPhase_, secondPhaseAvatars_);
    while (SplitPass(secondPhase_, secondPhaseAvatars_, CarvingPhase::Second))
        co_await engine::WaitForEndOfFrame();
    SetPhaseFlags(0.0, 0.0, 1.0);
    // StopChain may have run inside the flag change. Returning here keeps this coroutine from
    // preparing the pass on the next level's meshes.
    if (chain != chain_)
        co_return;

    BeginSplitPhase(thirdPhase_, thirdPhaseAvatars_);
    while (SplitPass(thirdPhase_, thirdPhaseAvatars_, CarvingPhase::Third))
        co_await engine::WaitForEndOfFrame();
    SetPhaseFlags(0.0, 0.0, 0.0);
    if (chain != chain_)
        co_return;

    EndOfLevel();
}

// The normal finish, reached from inside the coroutine. That is why it releases the timer and the
// menu watch but leaves chainRoutine_ alone, which is about to return by itself.
void SuperMeshShaperFromIndependentMeshController::EndOfLevel() {
    chainRunning_ = false;
    // Both go before the end is announced. Otherwise a menu change caused by the announcement
    // could call StopChain, and a timer tick could write progress into a finished save.
    for (rx::Subscription* handle : {&progressPublication_, &menuWatch_}) {
        const rx::Subscription held = std::exchange(*handle, nullptr);
        if (held)
            held->Dispose();
    }
    // A local copy is needed because a subscriber that starts the next level replaces currentSave_
    // during the call below.
    const gameplay::SaveRunningLevelPtr save = currentSave_;
    endGameTrigger_.OnNext(rx::Unit{});
    // A subscriber may have started the next level already; the cleared save is still this level's.
    save->CompleteLevel();
    savedLevelSubject_.OnNext(save);
}

// Copies the live counters into the save and publishes it. The timer calls this every five
// seconds, so progress made since the last tick is not yet in the save when a chain is stopped.
void SuperMeshShaperFromIndependentMeshController::PublishProgress() {
    if (!currentSave_)
        return;
    currentSave_->UpdatePhases(firstPhaseHeightToCarve_, secondPhase_.PhaseVertexCountContinuous,
                               thirdPhase_.PhaseVertexCountContinuous);
    currentSave_->UpdateMoney(userAttributesController_->MoneyGainLastLevel());
    savedLevelSubject_.OnNext(currentSave_);
}

// Ends the current run, if there is one. It may be called repeatedly, and also from within the
// chain's own callbacks: a second call finds empty handles and only advances the number.
void SuperMeshShaperFromIndependentMeshController::StopChain() {
    chainRunning_ = false;
    // Disposing the routine may happen while that very coroutine is executing. The changed number
    // makes it return at its next comparison.
    ++chain_;
    // Release every handle before disposing, so that a stop from inside one of them finds nothing left to stop.
    rx::Subscription routine = std::move(chainRoutine_);
    rx::Subscription progress = std::move(progressPublication_);
    rx::Subscription menu = std::move(menuWatch_);
    chainRoutine_.reset();
    progressPublication_.reset();
    menuWatch_.reset();
    for (const rx::Subscription& handle : {routine, progress, menu})
        if (handle)
            handle->Dispose();
}

// Polled at the start of a phase step. While it is false, AffineMesh and SplitPass change nothing
// and ask to be called again, so time spent in the pause menu, in a transition or in a rewarded ad
// does not advance the carving.
bool SuperMeshShaperFromIndependentMeshController::FrameGateOpen() const {
    const screens::MenuState& state = currentMenuStateController_->CurrentMenuState()->Value();
    return state.Current == screens::MenuType::InGameMenu && state.TransitionState == screens::TransitionState::Done &&
           !pausedCausedByRewarded_;
}

void SuperMeshShaperFromIndependentMeshController::SetPhaseFlags(double first, double second, double third) {
    // The values are set one by one, so subscribers can see the states in between. Moving from (1,
    // 0, 0) to (0, 1, 0) passes through all zeros, and the chain's order of phases never shows two
    // flags raised together.
    userAttributesController_->FirstPhaseValue().SetValue(first);
    userAttributesController_->SecondPhaseValue().SetValue(second);
    userAttributesController_->ThirdPhaseValue().SetValue(third);
}

// --- Phase 1 -------------------------------------------------------------------------------------------------

void SuperMeshShaperFromIndependentMeshController::BeginFirstPhase() {
    // Resumes from the saved height, so a level left halfway through this phase is not carved from
    // the top again.
    firstPhaseHeightToCarve_ = currentSave_->ProgressPhase0();
    // First-phase avatars survive from level to level, but their vertex indices refer to the
    // previous block. Kept, they would send avatars to wrong points or make the lookup in
    // AffineMesh throw.
    firstPhaseAvatarsVerticeAssociation_.Clear();
    KillAll(firstPhaseAvatarsMoveTweenerAssociation_);
    KillAll(firstPhaseAvatarsRotateTweenerAssociation_);
}

// One frame of the first phase; true means call again. It matches the avatar count to the upgrade,
// advances the height, carves down to it, and sends avatars to the vertices that were hit.
bool SuperMeshShaperFromIndependentMeshController::AffineMesh() {
    if (!FrameGateOpen())
        return true;

    // The count is held between 0 and MaxSnakes, and a negative level gives no avatars. Carving
    // does not depend on having any.
    const std::int64_t wanted =
        std::min<std::int64_t>(userAttributesController_->PicksNumberLevel()->Value(), MaxSnakes);
    const auto k = static_cast<std::size_t>(std::max<std::int64_t>(wanted, 0));
    // The oldest avatars leave at the front and new ones join at the back, so those in between
    // keep their targets and tweens.
    while (firstPhaseAvatars_.size() > k) {
        const std::shared_ptr<AvatarExposer> avatar = firstPhaseAvatars_.front();
        firstPhaseAvatars_.pop_front();
        DestroyAvatar(avatar);
    }
    while (firstPhaseAvatars_.size() < k) {
        firstPhaseAvatars_.push_back(MakeAvatar(settings_->PicPicFirstPhaseModel,
                                                CreateMeshTools::CreateCone(10, 0.125f, 0.5f),
                                                settings_->CyclePicPicColors, true));
    }

    const float expected = ComputeExpectedFullDuration();
    // The height covers MeshBoundingMaxSize in the expected duration. At 10 seconds and a frame of
    // 0.02 seconds, that is 1/500 of the size per frame. The cap limits a single long frame to one
    // full size.
    firstPhaseHeightToCarve_ += std::min(MeshBoundingMaxSize / expected * DeltaTime(), MeshBoundingMaxSize);

    const FirstPassFrameResult result = CarveFirstPassFrame(mesh_, settings_->sculptStrength, settings_->sculptRadius,
                                                            firstPhaseHeightToCarve_, *moldMeshFilter_);
    // The associations persist between frames, so an avatar without a new hit still has a vertex
    // to head for.
    AssignHitsToAvatars(firstPhaseAvatars_, firstPhaseAvatarsVerticeAssociation_, result.pointsHitThisFrame);

    for (const auto& [avatar, vertex] : firstPhaseAvatarsVerticeAssociation_.Entries()) {
        const glm::vec3 p = mesh_.superMeshVerticesBufferArray.at(static_cast<std::size_t>(vertex));
        const glm::vec3 d = avatar->GetTransform().Position() - p;
        // An avatar that has arrived is left as it is, which avoids restarting a tween towards the
        // place where it already stands.
        if (d.x * d.x + d.y * d.y + d.z * d.z <= kAvatarReachedSqrDistance)
            continue;
        avatar->SetActive(true);
        MoveAvatar(avatar, p, firstPhaseAvatarsMoveTweenerAssociation_);
        // The tilt has a fixed target, so one tween per avatar is enough. Its entry stays in the
        // map after it finishes and prevents another from being made.
        if (firstPhaseAvatarsRotateTweenerAssociation_.Find(avatar) == nullptr) {
            firstPhaseAvatarsRotateTweenerAssociation_.Set(
                avatar, tween::Rotate(TransformOf(avatar), glm::vec3(90.0f, 0.0f, 0.0f), kAvatarMoveDuration)
                            .SetAutoKill(false));
        }
    }
    return !result.finished;
}

void SuperMeshShaperFromIndependentMeshController::EndFirstPhase() {
    for (const auto& avatar : firstPhaseAvatars_)
        avatar->SetActive(false);
    // With the block hidden, the sculpture on the target renderer is what the repaint passes show.
    moldMeshRenderer_->SetEnabled(false);
}

void SuperMeshShaperFromIndependentMeshController::MoveAvatar(const std::shared_ptr<AvatarExposer>& avatar,
                                                              const glm::vec3& position,
                                                              AvatarMap<tween::Tweener<glm::vec3>>& moves) {
    // An active tween is redirected and restarted instead of adding a second one that would pull
    // the same avatar elsewhere. Auto-kill is off below so that a finished tween remains available
    // for this.
    if (tween::Tweener<glm::vec3>* move = moves.Find(avatar); move != nullptr && move->IsActive()) {
        move->ChangeEndValue(position, kAvatarMoveDuration, true).Restart();
        return;
    }
    moves.Set(avatar, tween::Move(TransformOf(avatar), position, kAvatarMoveDuration).SetAutoKill(false));
}

// Clearing the map without killing first would drop the handles while their tweens went on moving
// the avatars.
void SuperMeshShaperFromIndependentMeshController::KillAll(AvatarMap<tween::Tweener<glm::vec3>>& tweens) {
    for (auto& [avatar, handle] : tweens.Entries())
        if (handle.IsActive())
            handle.Kill();
    tweens.Clear();
}

// Worked out afresh each frame from the current speed and number upgrades. A purchase changes the
// pace from the next step on, and the height already carved is kept.
float SuperMeshShaperFromIndependentMeshController::ComputeExpectedFullDuration() {
    const float toolLevel = ComputeToolLevel(userAttributesController_->PicksSpeedValue(true),
                                             static_cast<float>(userAttributesController_->PicksNumberValue(true)));
    const RemoteDurationValues values = ReadRemoteDurationValues(*configValuesService_, CarvingPhase::First);
    return durationGuard_.Check(values, CarvingPhase::First).ExpectedDuration(toolLevel, levelIndex_);
}

float SuperMeshShaperFromIndependentMeshController::ComputeExpectedPhaseDuration(const SplitWorkOnTrianglesPhase& pass,
                                                                                 CarvingPhase phase) {
    const float toolLevel = ComputeToolLevel(pass.GetSpeedValue(), static_cast<float>(pass.GetSplitValue()));
    RemoteDurationValues values = ReadRemoteDurationValues(*configValuesService_, phase);
    // The ratio comes from the pass's own callback and replaces the one just read, before the
    // guard checks the values as a set.
    values.phaseRatio = pass.GetPhaseRatio();
    return durationGuard_.Check(values, phase).ExpectedDuration(toolLevel, levelIndex_);
}

// --- Passes 2 and 3 ------------------------------------------------------------------------------------------

void SuperMeshShaperFromIndependentMeshController::BeginSplitPhase(SplitWorkOnTrianglesPhase& pass,
                                                                   PassAvatars& avatars) {
    // The two repaint passes share these maps, so tweens of the previous pass must end before the
    // new pass fills them.
    KillAll(splitPhaseAvatarsMoveTweenerAssociation_);
    for (auto& [avatar, rotation] : splitPhaseAvatarsRotateTweenerAssociation_.Entries())
        if (rotation.IsActive())
            rotation.Kill();
    splitPhaseAvatarsRotateTweenerAssociation_.Clear();

    // A copy, because the pass uses up its list while the level's order is needed again by the
    // next pass.
    pass.SortedTrianglesOnToApply.assign(sortedTrianglesTotal_.begin(), sortedTrianglesTotal_.end());
    // Remembered so that SplitPass can detect a later change in the number of tools.
    pass.LastSplitCount = pass.GetSplitValue();
    pass.TotalTrianglesForPhase = static_cast<std::int32_t>(sortedTrianglesTotal_.size());
    TimeIt([&] { PreprocessSplitTrianglePhase(pass, avatars); }, "Preprocess Split Pass");
    // Picks up the saved count, which is zero for a pass not yet begun.
    pass.PhaseVertexCountContinuous = pass.GetProgression();
}

void SuperMeshShaperFromIndependentMeshController::PreprocessSplitTrianglePhase(SplitWorkOnTrianglesPhase& pass,
                                                                                PassAvatars& avatars) {
    // The pass divides its remaining work into k queues. Avatars are then rebuilt so that avatar q
    // belongs to queue q, the pairing SplitPass relies on.
    const std::int32_t k = pass.PreprocessSplitTrianglePhase();
    for (const auto& avatar : avatars.SplitObjectsAvatars)
        DestroyAvatar(avatar);
    avatars.SplitObjectsAvatars.clear();
    for (std::int32_t q = 0; q < k; ++q)
        avatars.SplitObjectsAvatars.push_back(
            MakeAvatar(avatars.GetModel(), avatars.GetAvatarMesh(), avatars.GetCycleColors(), false));
}

// One frame of a repaint pass; true means call again. Completion is noticed on the call after the
// queues ran empty, so the last painted frame is still uploaded and shown.
bool SuperMeshShaperFromIndependentMeshController::SplitPass(SplitWorkOnTrianglesPhase& pass, PassAvatars& avatars,
                                                             CarvingPhase phase) {
    if (!FrameGateOpen())
        return true;
    if (pass.AllQueuesEmpty()) {
        for (const auto& avatar : avatars.SplitObjectsAvatars)
            avatar->SetActive(false);
        return false;
    }
    // A changed tool count splits the remaining work again, but only while the last queue still
    // holds triangles. Going from 3 tools to 4 replaces all three avatars with four new ones.
    if (!pass.SortedTrianglesOnToApplyMultiple.empty() && !pass.SortedTrianglesOnToApplyMultiple.back().empty() &&
        pass.GetSplitValue() != pass.LastSplitCount) {
        pass.LastSplitCount = pass.GetSplitValue();
        PreprocessSplitTrianglePhase(pass, avatars);
    }

    const float expected = ComputeExpectedPhaseDuration(pass, phase);
    const std::vector<SplitQueueStep> steps = pass.PaintFrame(mesh_, DeltaTime(), expected);
    // Runs from the last queue to the first. The test comes before the decrement, so 3 steps visit
    // 2, 1, 0 and the unsigned index does not wrap inside the body.
    for (std::size_t q = steps.size(); q-- > 0;) {
        const std::shared_ptr<AvatarExposer>& avatar = avatars.SplitObjectsAvatars.at(q);
        // Being deactivated takes precedence over a new spot. A step with neither leaves its
        // avatar where it is.
        if (steps[q].deactivate)
            avatar->SetActive(false);
        else if (steps[q].lastSpot)
            PlaceSplitAvatar(avatar, *steps[q].lastSpot);
    }
    // Painting changes only the buffer, so it has to be written to the mesh for the frame to
    // become visible.
    mesh_.insideMesh->SetUv2(mesh_.insideMeshUV2Buffer);
    targetMeshFilter_->SetMesh(mesh_.insideMesh);
    return true;
}

// Position and rotation are judged separately, so an avatar moving across a flat area gets a move
// tween without its rotation tween being restarted.
void SuperMeshShaperFromIndependentMeshController::PlaceSplitAvatar(const std::shared_ptr<AvatarExposer>& avatar,
                                                                    const AvatarSpot& spot) {
    const glm::vec3 d = avatar->GetTransform().Position() - spot.position;
    if (d.x * d.x + d.y * d.y + d.z * d.z > kAvatarReachedSqrDistance)
        MoveAvatar(avatar, spot.position, splitPhaseAvatarsMoveTweenerAssociation_);
    if (AngleDegrees(avatar->GetTransform().Rotation(), spot.rotation) > kAvatarTurnedDegrees) {
        tween::Tweener<glm::quat>* rotation = splitPhaseAvatarsRotateTweenerAssociation_.Find(avatar);
        if (rotation != nullptr && rotation->IsActive())
            rotation->ChangeEndValue(spot.rotation, kAvatarMoveDuration, true).Restart();
        else
            splitPhaseAvatarsRotateTweenerAssociation_.Set(
                avatar,
                tween::RotateQuaternion(TransformOf(avatar), spot.rotation, kAvatarMoveDuration).SetAutoKill(false));
    }
}

const std::vector<std::shared_ptr<AvatarExposer>>& SuperMeshShaperFromIndependentMeshController::SplitPhaseAvatars(
    CarvingPhase phase) const {
    if (phase == CarvingPhase::Second)
        return secondPhaseAvatars_.SplitObjectsAvatars;
    if (phase == CarvingPhase::Third)
        return thirdPhaseAvatars_.SplitObjectsAvatars;
    // The first phase keeps its avatars in a different container, so there is no list of this type
    // to return for it.
    throw std::invalid_argument("Only the repaint passes have pass avatars");
}

// --- Avatars -------------------------------------------------------------------------------------------------

std::shared_ptr<AvatarExposer> SuperMeshShaperFromIndependentMeshController::MakeAvatar(
    const std::shared_ptr<engine::SceneObject>& model, const std::shared_ptr<engine::Mesh>& mesh,
    const std::vector<engine::Color>& colors, bool firstPhase) {
    if (!model)
        throw std::runtime_error("The carving settings have no avatar model");
    const std::shared_ptr<engine::SceneObject> copy = engine::Instantiate(*model);
    std::shared_ptr<AvatarExposer> avatar = copy->GetComponentInChildren<AvatarExposer>(true);
    if (!avatar) {
        // The copy is already in the scene at this point and would stay there after the throw.
        engine::Destroy(*copy);
        throw std::runtime_error("The avatar model " + model->Name() + " has no AvatarExposer");
    }
    const int layer = engine::LayerMask::NameToLayer(AvatarLayerName);
    // A negative index means the layer name is unknown, and the avatar then keeps the layer of its
    // model.
    if (layer >= 0)
        avatar->set_layer(layer);
    const std::shared_ptr<engine::SceneObject> normal = avatar->NormalAvatarRoot();
    if (normal) {
        if (auto filter = normal->GetComponentInChildren<engine::MeshFilter>(true))
            filter->SetMesh(mesh);
    }
    // First-phase avatars get a random roll of their boosted model, so that several side by side
    // do not look identical.
    if (firstPhase) {
        if (auto boosted = avatar->BoostedAvatarRoot())
            boosted->GetTransform().Rotate(glm::vec3(0.0f, 0.0f, engine::Random::Range(-180.0f, 180.0f)));
    }
    // The counter is shared by lists that may differ in length, so it is wrapped to the current
    // list before use. A counter of 7 with 5 colours selects entry 2, and the next avatar gets
    // entry 3.
    if (!colors.empty())
        CurrentAvatarToolColor %= static_cast<std::int32_t>(colors.size());
    const engine::Color& color = colors.at(static_cast<std::size_t>(CurrentAvatarToolColor));
    if (normal) {
        if (auto renderer = normal->GetComponentInChildren<engine::MeshRenderer>(true))
            renderer->GetMaterial()->SetColor(ColorName(), color);
    }
    ++CurrentAvatarToolColor;

    // An avatar created while a booster is running has missed its start event, so the current
    // booster states are applied here.
    avatar->SetBoosterPerPieces(userAttributesController_->InGameMoneyPerPiecesBooster());
    avatar->SetBoosterStrength(userAttributesController_->InGameStrengthBooster());
    avatar->SetBoosterSpeed(userAttributesController_->InGameSpeedBooster());
    // It stays hidden until AffineMesh has a vertex for it; shown now, it would appear at the
    // place where it was created.
    if (firstPhase)
        avatar->SetActive(false);
    // Size and particle amount are set without animation, since a new avatar has no earlier value
    // to grow from.
    avatar->SetAvatarSize(GetSnakeScale(userAttributesController_->PicksStrengthLevel()->Value()), false);
    avatar->SetParticleAmount(GetParticleAmountByLevel(userAttributesController_->PicksMoneyPerPiecesLevel()->Value()),
                              false);
    return avatar;
}

// Removes an avatar together with what the maps hold about it. The lists are the caller's
// business: AffineMesh pops the avatar beforehand, and PreprocessSplitTrianglePhase clears its
// list afterwards.
void SuperMeshShaperFromIndependentMeshController::DestroyAvatar(const std::shared_ptr<AvatarExposer>& avatar) {
    if (!avatar)
        return;
    // Nothing may move or look up an avatar that is gone: its tweens die and its entries go first.
    for (auto* moves : {&firstPhaseAvatarsMoveTweenerAssociation_, &firstPhaseAvatarsRotateTweenerAssociation_,
                        &splitPhaseAvatarsMoveTweenerAssociation_}) {
        if (auto* handle = moves->Find(avatar); handle != nullptr && handle->IsActive())
            handle->Kill();
        moves->Erase(avatar);
    }
    if (auto* rotation = splitPhaseAvatarsRotateTweenerAssociation_.Find(avatar);
        rotation != nullptr && rotation->IsActive())
        rotation->Kill();
    splitPhaseAvatarsRotateTweenerAssociation_.Erase(avatar);
    firstPhaseAvatarsVerticeAssociation_.Erase(avatar);
    // These are the tweens the avatar runs itself, which are not in the controller's maps.
    avatar->KillTweens();
    engine::Destroy(avatar->Owner());
}

float SuperMeshShaperFromIndependentMeshController::GetSnakeScale(std::int64_t level) {
    // The casts avoid an integer division, which would give 0 for levels below MaxSnakes. The
    // clamp holds levels outside the range at its ends.
    const float t = std::clamp(static_cast<float>(level) / static_cast<float>(MaxSnakes), 0.0f, 1.0f);
    // Level 0 gives a scale of 0.5, half of MaxSnakes gives 1.0, and MaxSnakes or more gives 1.5.
    return t + 0.5f;
}

float SuperMeshShaperFromIndependentMeshController::GetParticleAmountByLevel(std::int64_t level) {
    const float t = std::clamp(static_cast<float>(level) / static_cast<float>(MaxSnakes), 0.0f, 1.0f);
    // Runs from 5 at level 0 through 27.5 at half of MaxSnakes to 50 at the top.
    return t * 45.0f + 5.0f;
}

// Applies a change to the avatars of the phase whose flag is raised. Hidden avatars of other
// phases are skipped, so no animation is spent on them.
template <class TEach>
void SuperMeshShaperFromIndependentMeshController::ForRunningPhaseAvatars(TEach each) {
    // The flags are doubles, so a value within 0.01 of 1 counts as raised.
    auto running = [](const rx::ReactiveProperty<double>& flag) { return std::abs(flag.Value() - 1.0) < 0.01; };
    if (running(userAttributesController_->FirstPhaseValue()))
        for (const auto& avatar : firstPhaseAvatars_)
            each(*avatar);
    if (running(userAttributesController_->SecondPhaseValue()))
        for (const auto& avatar : secondPhaseAvatars_.SplitObjectsAvatars)
            each(*avatar);
    if (running(userAttributesController_->ThirdPhaseValue()))
        for (const auto& avatar : thirdPhaseAvatars_.SplitObjectsAvatars)
            each(*avatar);
}

void SuperMeshShaperFromIndependentMeshController::SetAllSnakeSizeWithAnimation(std::int64_t level) {
    const float scale = GetSnakeScale(level);
    ForRunningPhaseAvatars([scale](AvatarExposer& avatar) { avatar.SetAvatarSize(scale, true); });
}

void SuperMeshShaperFromIndependentMeshController::SetParticleAmountWithAnimation(std::int64_t level) {
    const float amount = GetParticleAmountByLevel(level);
    ForRunningPhaseAvatars([amount](AvatarExposer& avatar) { avatar.SetParticleAmount(amount, true); });
}

// Unlike size and particles, a booster is applied to the avatars of all phases, hidden ones
// included, so that a reused avatar does not come back with an outdated effect.
void SuperMeshShaperFromIndependentMeshController::SetBoosterEffect(gameplay::BoosterType booster, bool active) {
    auto apply = [&](AvatarExposer& avatar) {
        switch (booster) {
            case gameplay::BoosterType::Speed:
                avatar.SetBoosterSpeed(active);
                break;
            case gameplay::BoosterType::Strength:
                avatar.SetBoosterStrength(active);
                break;
            case gameplay::BoosterType::MoneyPerPieces:
                avatar.SetBoosterPerPieces(active);
                break;
            // Other booster types have no visual on the avatars.
            default:
                break;
        }
    };
    for (const auto& avatar : firstPhaseAvatars_)
        apply(*avatar);
    for (PassAvatars* pass : {&secondPhaseAvatars_, &thirdPhaseAvatars_})
        for (const auto& avatar : pass->SplitObjectsAvatars)
            apply(*avatar);
}

}  // namespace carving
