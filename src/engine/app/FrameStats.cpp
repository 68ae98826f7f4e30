/*
 * Adds up the figures of single frames until at least one second has passed on the caller's clock,
 * then publishes their means and starts again. Record makes all the changes; SecondJson only
 * formats what was last published, which is zeros until the first second is complete.
 */
#include "engine/app/FrameStats.h"

#include <fmt/format.h>

namespace eng {

void FrameStats::Record(const FrameSample& sample, double unscaledNow) {
    last = sample;
    // Negative marks that no frame has come yet.
    if (secondStart < 0) secondStart = unscaledNow;
    sum.frameMs += sample.frameMs;
    sum.updateMs += sample.updateMs;
    sum.prepareMs += sample.prepareMs;
    sum.submitMs += sample.submitMs;
    sum.drawCalls += sample.drawCalls;
    sum.triangles += sample.triangles;
    sum.components += sample.components;
    ++frames;
    const double elapsed = unscaledNow - secondStart;
    if (elapsed < 1.0) return;
    const double n = frames;
    second.frameMs = sum.frameMs / n;
    second.updateMs = sum.updateMs / n;
    second.prepareMs = sum.prepareMs / n;
    second.submitMs = sum.submitMs / n;
    // Adding a half before the cast rounds to the nearest count: 301 calls over 2 frames give 151.
    second.drawCalls = static_cast<int>(sum.drawCalls / n + 0.5);
    second.triangles = static_cast<long long>(static_cast<double>(sum.triangles) / n + 0.5);
    second.components = static_cast<size_t>(static_cast<double>(sum.components) / n + 0.5);
    // Divides by the time really passed: 30 frames in 1.25 s are 24 per second.
    secondFps = n / elapsed;
    ++seconds;
    sum = FrameSample{};
    frames = 0;
    secondStart = unscaledNow;
}

std::string FrameStats::SecondJson() const {
    return fmt::format(
        "{{\"second\":{},\"fps\":{:.2f},\"frame_ms\":{:.3f},\"update_ms\":{:.3f},\"prepare_ms\":{:.3f},"
        "\"submit_ms\":{:.3f},\"draw_calls\":{},\"triangles\":{},\"components\":{}}}",
        seconds, secondFps, second.frameMs, second.updateMs, second.prepareMs, second.submitMs, second.drawCalls,
        second.triangles, second.components);
}

}  // namespace eng
