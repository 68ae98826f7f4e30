// Text field focus and editing from injected mouse, text and key events.
#include <gtest/gtest.h>

#include <string>

#include "GuiTestScript.h"

namespace eng {
namespace {

using test::AddScript;
using test::ToScreen;

// Each pass hands a field its string and stores what comes back, so a test can read name and other
// between frames and also assign them.
class GuiTextField : public ::testing::Test {
protected:
    void SetUp() override {
        AddScript(sim, [this](Gui& gui) {
            name = gui.TextField(Rect(100, 100, 300, 30), name, maxLength);
            other = gui.TextField(Rect(100, 200, 300, 30), other);
            editing = gui.EditingText();
        });
        sim.Step();
    }
    void Click(Vec2 gui) { sim.Click(ToScreen(sim, gui)); }
    void Type(std::string_view s) {
        sim.Type(s);
        sim.Step();
    }
    void Tap(int key) {
        sim.TapKey(key);
        sim.Step();
    }

    Sim sim;
    std::string name, other;
    // Read on each pass. Tests that leave it at 0 type freely, so 0 means no limit.
    int maxLength = 0;
    bool editing = false;
};

TEST_F(GuiTextField, TypingNeedsFocusFromAClick) {
    Type("abc");
    EXPECT_EQ(name, "");
    Click({110, 115});
    EXPECT_TRUE(editing);
    Type("Привет, 世界");
    EXPECT_EQ(name, "Привет, 世界");
    EXPECT_EQ(other, "");
    Click({110, 215});  // focus moves to the other field
    Type("x");
    EXPECT_EQ(name, "Привет, 世界");
    EXPECT_EQ(other, "x");
    Click({700, 600});  // a press on nothing ends editing
    EXPECT_FALSE(editing);
    Type("y");
    EXPECT_EQ(other, "x");
}

TEST_F(GuiTextField, EditsByCodePointWithTheCaretKeys) {
    Click({110, 115});
    Type("Танкист");
    Tap(Key::Backspace);
    EXPECT_EQ(name, "Танкис");
    Tap(Key::Home);
    Tap(Key::Delete);
    EXPECT_EQ(name, "анкис");
    Tap(Key::RightArrow);
    Type("Ж");
    EXPECT_EQ(name, "аЖнкис");
    // The caret stands after two letters: two presses bring it to 0 and the third has nowhere to
    // go.
    Tap(Key::LeftArrow);
    Tap(Key::LeftArrow);
    Tap(Key::LeftArrow);  // stops at the start
    Tap(Key::Backspace);  // nothing before the caret
    EXPECT_EQ(name, "аЖнкис");
    Tap(Key::End);
    Type("т\x01\n");  // control characters are not inserted
    EXPECT_EQ(name, "аЖнкист");
    Type("\xFF");  // an invalid byte arrives as U+FFFD
    EXPECT_EQ(name, "аЖнкист\xEF\xBF\xBD");
    Tap(Key::Return);
    EXPECT_FALSE(editing);
    Type("z");
    EXPECT_EQ(name, "аЖнкист\xEF\xBF\xBD");
}

TEST_F(GuiTextField, MaximumLengthCountsCodePoints) {
    // The word typed has 6 code points in 12 UTF-8 bytes, and the first 5 code points fit.
    // Backspace leaves 4, so of the two characters typed next one is taken and the other dropped.
    maxLength = 5;
    Click({110, 115});
    Type("Привет");
    EXPECT_EQ(name, "Приве");
    Tap(Key::Backspace);
    Type("中文");
    EXPECT_EQ(name, "Прив中");
}

TEST_F(GuiTextField, ClickPlacesTheCaret) {
    // The string is replaced from outside the field; the Step draws it before the click has to
    // find a letter in it.
    name = "abcdef";
    sim.Step();
    FontLibrary* fonts = sim.GetScene().System<Gui>().Fonts();
    ASSERT_NE(fonts, nullptr);
    // The click point is worked out from the skin's padding and the measured text, so it follows
    // the font instead of fixed pixels.
    const float textLeft = 100 + sim.GetScene().System<Gui>().skin.textField.padding.left;
    const float abcWidth = sim.GetScene().System<Gui>().CalcSize(GuiStyle{}, "abc").x;
    Click({textLeft + abcWidth + 1, 115});  // just right of 'c'
    Type("X");
    EXPECT_EQ(name, "abcXdef");
}

TEST(GuiConsumeKeys, TakesThisFramesKeysAndTextFromLaterWidgets) {
    Sim sim;
    std::string text;
    bool consume = false;
    std::vector<int> seenAfter;
    test::AddScript(sim, [&](Gui& gui) {
        // The order matters: keys are taken from what runs later in the pass, here the field and
        // KeysDown.
        if (consume) gui.ConsumeKeys();
        text = gui.TextField(Rect(100, 100, 300, 30), text);
        seenAfter = gui.KeysDown();
    });
    sim.Step();
    // The field gets the focus while consume is still false; without focus the empty text below
    // would prove nothing.
    sim.Click(ToScreen(sim, {110, 115}));
    consume = true;
    sim.Type("q");
    sim.PressKey('q');
    sim.Step();
    EXPECT_EQ(text, "");
    EXPECT_TRUE(seenAfter.empty());
    sim.ReleaseKey('q');
    consume = false;  // the next frame's keys reach the field again
    sim.Type("w");
    sim.PressKey('w');
    sim.Step();
    EXPECT_EQ(text, "w");
    EXPECT_EQ(seenAfter, std::vector<int>{'w'});
}

}  // namespace
}  // namespace eng
