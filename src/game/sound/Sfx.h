#pragma once

#include "engine/audio/AudioClip.h"

namespace game {

// The game's three sounds, synthesised from formulas (the game ships no sound files). Each is
// built the first time it is asked for and kept for the rest of the run. Every clip is mono at
// Freq Hz; the samples are neither normalised nor clipped. The noise in Shot and Boom comes from
// generators with fixed seeds, so the clips are identical on every run.
class Sfx {
public:
    static constexpr int Freq = 44100;  // Hz

    // The cached clips, built on first use.
    static const eng::AudioClipPtr& Engine();
    static const eng::AudioClipPtr& Shot();
    static const eng::AudioClipPtr& Boom();

    // A new clip on every call.
    // Engine: a 1 s loop that repeats seamlessly (24, 48, 72 and 96 Hz partials), peak about 0.236.
    static eng::AudioClipPtr BuildEngine();
    // Shot: 0.5 s, a decaying 70 Hz thump under a decaying noise burst (noise seed 1337).
    static eng::AudioClipPtr BuildShot();
    // Boom: 1 s, 42 and 28 Hz rumbles under a short noise burst (noise seed 909); its tonal part
    // peaks near 1.27 at about 6.7 ms.
    static eng::AudioClipPtr BuildBoom();
};

}  // namespace game
