#include <gtest/gtest.h>

#include <csignal>

#include "engine/app/App.h"

namespace eng {
namespace {

// The first signal is only recorded; the second ends the process at once.
TEST(StopSignalDeathTest, FirstSignalAsksSecondEnds) {
    for (int sig : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                App::InstallStopSignals();
                std::raise(sig);
                if (!App::StopRequested() || App::StopSignal() != sig) std::_Exit(3);
                std::raise(sig);
                std::_Exit(4);  // not reached
            },
            testing::ExitedWithCode(128 + sig), "");
    }
}

}  // namespace
}  // namespace eng
