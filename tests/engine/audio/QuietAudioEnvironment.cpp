#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Unit tests never sound through the machine's speakers and never depend on whether it has any:
// before the first test opens a device, OpenAL Soft is pointed at a backend that does not exist,
// so every scene runs the no-device path. The wave-output test starts a child of this program with
// its own drivers (marked by BRONYA_AUDIO_CHILD), which this leaves alone.
class QuietAudioEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("BRONYA_AUDIO_CHILD")) return;
        setenv("ALSOFT_DRIVERS", "bronya-tests-no-device", 1);
        setenv("ALSOFT_LOGLEVEL", "0", 1);
    }
};

const testing::Environment* const quiet = testing::AddGlobalTestEnvironment(new QuietAudioEnvironment);

}  // namespace
