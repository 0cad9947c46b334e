/*
 * Compiles the three audio controller templates here once, matching the header's extern
 * declarations.
 */
#include "data/audio/audio_source_controllers.h"

namespace data {

template class AudioSourceController<MusicSource, ads::RewardedAdSourceType>;
template class AudioSourceController<SoundEffectsSource, ads::RewardedAdSourceType>;
template class SoundEffectsAudioSourceControllerBase<ads::RewardedAdSourceType>;

}  // namespace data
