/*
 * Checks the labels shown for keys, and that codes without a key give "None".
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace eng {
namespace {

TEST(InputKeyName, NamesWhatThePlayerSeesOnTheKey) {
    // Function keys are numbered without gaps from F1, so + 11 is F12 and + 12 already lies
    // outside.
    const std::pair<int, const char*> cases[] = {
        {Key::Space, "Space"},
        {'q', "Q"},
        {'7', "7"},
        {'[', "["},
        {Key::F1, "F1"},
        {Key::F1 + 11, "F12"},
        {Key::LeftShift, "Left Shift"},
        {Key::Return, "Enter"},
        {0, "None"},
        {Key::F1 + 12, "None"},
        {-5, "None"},
        {Key::kCount, "None"},
    };
    for (const auto& [key, name] : cases) EXPECT_EQ(Input::KeyName(key), name) << key;
}

}  // namespace
}  // namespace eng
