/*
 * Takes over the name and samples by move; the rate must be positive because Length divides by it.
 */
#include "engine/audio/AudioClip.h"

#include <cassert>

namespace eng {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name(std::move(name)), samples(std::move(samples)), sampleRate(sampleRate) {
    assert(sampleRate > 0 && "an audio clip needs a positive sample rate");
}

}  // namespace eng
