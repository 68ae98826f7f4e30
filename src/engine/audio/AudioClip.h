#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

// A mono sound held in memory as 32-bit float samples. The samples are kept exactly as given:
// neither normalised nor clipped (the mixer clips at the output). Clips are shared: sources and
// playing voices hold them through AudioClipPtr, so a clip outlives every sound still using it.
class AudioClip {
public:
    // `sampleRate` is in Hz and must be positive.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate);

    const std::string& Name() const { return name; }
    int SampleRate() const { return sampleRate; }
    int Channels() const { return 1; }
    size_t SampleCount() const { return samples.size(); }
    std::span<const float> Samples() const { return samples; }
    // Duration in seconds at pitch 1.
    double Length() const { return static_cast<double>(samples.size()) / sampleRate; }

private:
    std::string name;
    std::vector<float> samples;
    int sampleRate;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
