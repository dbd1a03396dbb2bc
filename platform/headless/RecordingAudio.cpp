/*
 * Appends a record of the played source to a list, stamped with the engine's frame count.
 */
#include "platform/headless/RecordingAudio.h"

namespace pw {

void RecordingAudio::Play(AudioSource& source) {
    plays.push_back({&source, source.clip, engine_->frameCount()});
}

}  // namespace pw
