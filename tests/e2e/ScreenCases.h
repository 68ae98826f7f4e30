#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace e2e {

// A window size and an interface language (0 ru, 1 en, 2 zh) for the screenshot tests.
struct ScreenCase {
    int lang, w, h;
};

// 1280 x 720, 1920 x 1080 and 2560 x 1440, each in the three languages.
inline auto EveryScreenCase() {
    return ::testing::Values(ScreenCase{0, 1280, 720}, ScreenCase{1, 1280, 720}, ScreenCase{2, 1280, 720},
                             ScreenCase{0, 1920, 1080}, ScreenCase{1, 1920, 1080}, ScreenCase{2, 1920, 1080},
                             ScreenCase{0, 2560, 1440}, ScreenCase{1, 2560, 1440}, ScreenCase{2, 2560, 1440});
}

// Every case when screenshots are asked for ($BRONYA_SCREENSHOT_DIR set, as `make screenshots`
// does); otherwise one language per size, which keeps the suite quick.
inline bool Wanted(const ScreenCase& c) {
    const char* env = ::getenv("BRONYA_SCREENSHOT_DIR");
    if (env && *env) return true;
    return (c.w == 1280 && c.lang == 0) || (c.w == 1920 && c.lang == 1) || (c.w == 2560 && c.lang == 2);
}

inline std::string LangName(int lang) {
    static const char* const names[] = {"ru", "en", "zh"};
    return lang >= 0 && lang < 3 ? names[lang] : "xx";
}

inline std::string CaseName(const ::testing::TestParamInfo<ScreenCase>& i) {
    return LangName(i.param.lang) + "_" + std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
}

}  // namespace e2e
