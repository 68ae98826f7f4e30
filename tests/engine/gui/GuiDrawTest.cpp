// What the GUI puts in its draw list: alignment, clipping, tints, rotation and batching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GuiTestScript.h"
#include "engine/gui/GlyphAtlas.h"

namespace eng {
namespace {

using test::AddScript;

struct Box2 {
    Vec2 lo{1e9f}, hi{-1e9f};
    void Add(Vec2 p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
};

bool IsWhiteTexel(const GuiVertex& v) {
    return v.u == GlyphAtlas::kWhiteU && v.v == GlyphAtlas::kWhiteV;
}

// Bounds of the glyph quads (vertices not sampling the white block).
Box2 TextBounds(const GuiDrawList& list) {
    Box2 b;
    for (const GuiVertex& v : list.Vertices())
        if (!IsWhiteTexel(v)) b.Add({v.x, v.y});
    return b;
}

class GuiDraw : public ::testing::Test {
protected:
    Gui& TheGui() { return sim.GetScene().System<Gui>(); }
    const GuiDrawList& List() { return TheGui().DrawList(); }
    Sim sim;
};

TEST_F(GuiDraw, NineAlignmentsPlaceTheTextInsideThePaddedRect) {
    const Rect rect(200, 150, 300, 120);
    GuiStyle style;
    style.padding = {10, 20, 5, 15};
    TextAnchor anchor = TextAnchor::UpperLeft;
    AddScript(sim, [&](Gui& gui) {
        style.alignment = anchor;
        gui.Label(rect, "Ag Жж", style);
    });
    const Rect content = style.padding.Shrink(rect);
    const float lineH = TheGui().Fonts()->Metrics(style.fontSize).lineHeight;
    Box2 at[9];
    for (int a = 0; a < 9; ++a) {
        anchor = static_cast<TextAnchor>(a);
        sim.Step();
        at[a] = TextBounds(List());
        ASSERT_LT(at[a].lo.x, at[a].hi.x) << "text drawn for anchor " << a;
    }
    const float width = at[0].hi.x - at[0].lo.x;
    for (int a = 0; a < 9; ++a) {
        const int row = a / 3, col = a % 3;
        SCOPED_TRACE(a);
        // Horizontal: the glyph box starts at the content's left, sits centred, or ends at its right.
        if (col == 0) {
            EXPECT_NEAR(at[a].lo.x, content.x, 2.0f);
        }
        if (col == 1) {
            EXPECT_NEAR((at[a].lo.x + at[a].hi.x) * 0.5f, content.Center().x, 2.0f);
        }
        if (col == 2) {
            EXPECT_NEAR(at[a].hi.x, content.Right(), 2.0f);
        }
        EXPECT_NEAR(at[a].hi.x - at[a].lo.x, width, 0.01f);
        // Vertical: the line box moves from the top by 0, half the free height or all of it.
        const float shift = row == 0   ? 0
                            : row == 1 ? (content.height - lineH) * 0.5f
                                       : content.height - lineH;
        EXPECT_NEAR(at[a].lo.y - at[0].lo.y, shift, 1.0f);
        EXPECT_GE(at[a].lo.y, content.y);
        EXPECT_LE(at[a].hi.y, content.Bottom());
    }
}

TEST_F(GuiDraw, WrappedLabelHeightMatchesCalcHeight) {
    GuiStyle style;
    style.wordWrap = true;
    const std::string text = "Уничтожьте все вражеские танки до конца времени боя";
    float calc = 0;
    AddScript(sim, [&](Gui& gui) {
        calc = gui.CalcHeight(style, text, 150);
        gui.Label(Rect(0, 0, 150, 400), text, style);
    });
    sim.Step();
    const Box2 b = TextBounds(List());
    const float lineH = TheGui().Fonts()->Metrics(14).lineHeight;
    EXPECT_GE(calc, lineH * 3);
    EXPECT_LE(b.hi.x, 150.0f);
    EXPECT_LE(b.hi.y, calc);
    EXPECT_GT(b.hi.y, calc - lineH);
    EXPECT_FLOAT_EQ(TheGui().CalcSize(style, text).y, lineH) << "CalcSize does not wrap";
}

TEST_F(GuiDraw, ClippedStyleKeepsLongTextInsideTheButton) {
    const Rect r(100, 100, 60, 30);
    AddScript(sim, [&](Gui& gui) { gui.Button(r, "Очень длинная надпись на кнопке"); });
    sim.Step();
    const Rect content = TheGui().skin.button.padding.Shrink(r);
    const Box2 b = TextBounds(List());
    EXPECT_GE(b.lo.x, content.x);
    EXPECT_LE(b.hi.x, content.Right());
}

TEST_F(GuiDraw, TintsMultiplyIntoTheirParts) {
    GuiStyle plain;
    plain.normal = {Color(1, 1, 1, 1), Color(0, 0, 0, 0), Color(1, 1, 1, 1)};
    plain.hover = plain.active = plain.normal;
    AddScript(sim, [&](Gui& gui) {
        gui.color = Color(1, 0.5f, 1, 1);
        gui.backgroundColor = Color(0, 1, 1, 1);
        gui.contentColor = Color(1, 1, 0, 1);
        gui.Button(Rect(10, 10, 200, 40), "Ок", plain);
    });
    sim.Step();
    const auto& v = List().Vertices();
    ASSERT_GT(v.size(), 4u);
    EXPECT_EQ(v[0].color, PackRgba8(Color(0, 0.5f, 1, 1))) << "background: color x backgroundColor";
    for (size_t i = 4; i < v.size(); ++i)
        EXPECT_EQ(v[i].color, PackRgba8(Color(1, 0.5f, 0, 1))) << "text: color x contentColor";

    // Tints and the matrix start every frame afresh.
    sim.GetScene().FindAll<test::GuiScript>()[0]->draw = [](Gui& gui) {
        gui.Fill(Rect(0, 0, 5, 5), Color(1, 1, 1, 1));
    };
    sim.Step();
    EXPECT_EQ(List().Vertices()[0].color, PackRgba8(Color(1, 1, 1, 1)));
}

TEST_F(GuiDraw, RotationAboutAPivotTurnsQuadsClockwise) {
    AddScript(sim, [&](Gui& gui) {
        const Mat3 saved = gui.Matrix();
        gui.RotateAroundPivot(90, Vec2(100, 100));
        gui.Fill(Rect(100, 98, 50, 4), Color(1, 1, 1, 1));  // a line to the right of the pivot
        gui.SetMatrix(saved);
        gui.Fill(Rect(300, 300, 10, 10), Color(1, 1, 1, 1));
    });
    sim.Step();
    const auto& v = List().Vertices();
    ASSERT_EQ(v.size(), 8u);
    Box2 line, after;
    for (int i = 0; i < 4; ++i) line.Add({v[i].x, v[i].y}), after.Add({v[i + 4].x, v[i + 4].y});
    // Pointing down the screen from the pivot now.
    EXPECT_NEAR(line.lo.x, 98, 1e-3f);
    EXPECT_NEAR(line.hi.x, 102, 1e-3f);
    EXPECT_NEAR(line.lo.y, 100, 1e-3f);
    EXPECT_NEAR(line.hi.y, 150, 1e-3f);
    EXPECT_EQ(after.lo, Vec2(300, 300));
    EXPECT_EQ(after.hi, Vec2(310, 310));
}

TEST_F(GuiDraw, RotatedButtonIsHitWhereItIsDrawn) {
    int clicks = 0;
    AddScript(sim, [&](Gui& gui) {
        gui.RotateAroundPivot(90, Vec2(100, 100));
        clicks += gui.Button(Rect(100, 90, 100, 20), "rotated");  // drawn over x 90..110, y 100..200
    });
    sim.Step();
    sim.Click(test::ToScreen(sim, {150, 95}));  // where it would be unrotated
    EXPECT_EQ(clicks, 0);
    sim.Click(test::ToScreen(sim, {100, 180}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiDraw, AScaledDownScreenKeepsWhatLiesBeyondTheWindowInLayoutPixels) {
    // A layout twice the window's width drawn at half size: its right edge must not be clipped.
    AddScript(sim, [&](Gui& gui) {
        gui.SetMatrix(Mat3(Vec3(0.5f, 0, 0), Vec3(0, 0.5f, 0), Vec3(0, 0, 1)));
        const Vec2 screen = Vec2(1280, 720) * 2.0f;  // the layout size
        gui.Fill(Rect(screen.x - 100, screen.y - 100, 100, 100), Color(1, 1, 1, 1));
        gui.SetMatrix(Mat3(1.0f));
        gui.Fill(Rect(1300, 100, 50, 50), Color(1, 1, 1, 1));  // off screen at scale 1: clipped away
    });
    sim.Step();
    const auto& v = List().Vertices();
    ASSERT_EQ(v.size(), 4u);
    Box2 b;
    for (const GuiVertex& q : v) b.Add({q.x, q.y});
    EXPECT_NEAR(b.lo.x, 1230, 1e-3f);
    EXPECT_NEAR(b.hi.x, 1280, 1e-3f);
    EXPECT_NEAR(b.hi.y, 720, 1e-3f);
}

TEST_F(GuiDraw, TextAndFillsOfManyWidgetsShareOneBatch) {
    GuiTexture picture(4, 4, Color(1, 0, 0, 1));
    AddScript(sim, [&](Gui& gui) {
        for (int i = 0; i < 20; ++i) {
            gui.Box(Rect(10, 10 + i * 30.0f, 200, 28), "Броня");
            gui.Label(Rect(220, 10 + i * 30.0f, 200, 28), "<b>Очки</b>: <color=#ffcc00>12 500</color>");
            gui.Fill(Rect(430, 10 + i * 30.0f, 50, 8), Color(0, 1, 0, 0.5f));
        }
        gui.DrawTexture(Rect(500, 10, 64, 64), picture);
    });
    sim.Step();
    const auto& commands = List().Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].texture, nullptr);
    EXPECT_EQ(commands[1].texture, &picture);
    EXPECT_EQ(commands[1].indexCount, 6u);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Text drawn through a scaling matrix is set at the size it shows on screen: 14 px at scale 2
// gives exactly the glyphs of 28 px at scale 1, not 14-pixel glyphs stretched.
TEST_F(GuiDraw, ScaledTextIsSetAtItsScreenSize) {
    GuiStyle style;
    bool scaled = false;
    AddScript(sim, [&](Gui& gui) {
        if (scaled) {
            gui.SetMatrix(Mat3(Vec3(2, 0, 0), Vec3(0, 2, 0), Vec3(0, 0, 1)));
            style.fontSize = 14;
            gui.Label(Rect(50, 40, 300, 60), "Урон: 125–190 Lil", style);
            gui.SetMatrix(Mat3(1.0f));
        } else {
            style.fontSize = 28;
            gui.Label(Rect(100, 80, 600, 120), "Урон: 125–190 Lil", style);
        }
    });
    sim.Step();
    const std::vector<GuiVertex> plain = List().Vertices();
    scaled = true;
    sim.Step();
    const std::vector<GuiVertex>& big = List().Vertices();
    ASSERT_EQ(plain.size(), big.size());
    ASSERT_FALSE(plain.empty());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_NEAR(plain[i].x, big[i].x, 1e-3f) << i;
        EXPECT_NEAR(plain[i].y, big[i].y, 1e-3f) << i;
        EXPECT_EQ(plain[i].u, big[i].u) << i;
        EXPECT_EQ(plain[i].v, big[i].v) << i;
    }
    // Measuring answers in GUI pixels.
    Gui& gui = TheGui();
    style.fontSize = 28;
    const Vec2 at28 = gui.CalcSize(style, "Урон: 125–190");
    gui.SetMatrix(Mat3(Vec3(2, 0, 0), Vec3(0, 2, 0), Vec3(0, 0, 1)));
    style.fontSize = 14;
    EXPECT_NEAR(gui.CalcSize(style, "Урон: 125–190").x * 2, at28.x, 1e-3f);
    gui.SetMatrix(Mat3(1.0f));
}

// The colour a point shows: every plain fill covering it, in drawing order, blended over `under`.
Color SeenAt(const GuiDrawList& list, Vec2 p, Color under) {
    const auto& v = list.Vertices();
    Color c = under;
    for (size_t q = 0; q + 3 < v.size(); q += 4) {
        if (!IsWhiteTexel(v[q])) continue;
        Box2 b;
        for (size_t k = q; k < q + 4; ++k) b.Add({v[k].x, v[k].y});
        if (p.x < b.lo.x || p.x >= b.hi.x || p.y < b.lo.y || p.y >= b.hi.y) continue;
        const uint32_t packed = v[q].color;
        const Color f((packed & 0xff) / 255.0f, ((packed >> 8) & 0xff) / 255.0f, ((packed >> 16) & 0xff) / 255.0f,
                      (packed >> 24) / 255.0f);
        c = Color::Lerp(c, Color(f.r, f.g, f.b, 1), f.a);
    }
    return c;
}

// Contrast ratio of two opaque colours after the web's accessibility rules (1 to 21).
float Contrast(Color a, Color b) {
    const auto luminance = [](Color c) {
        const auto lin = [](float x) { return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A scroll bar's thumb and a slider's thumb stand out from their tracks on a dark panel (3:1 at
// least, the rule for parts of a control), resting, under the mouse and while dragged.
TEST_F(GuiDraw, ThumbsStandOutFromTheirTracks) {
    const Color panel(0.06f, 0.07f, 0.08f, 1);
    const Rect view(100, 100, 300, 200), slider(100, 400, 300, 20);
    float value = 0.5f;
    AddScript(sim, [&](Gui& gui) {
        gui.Fill(Rect(0, 0, 1280, 720), panel);
        gui.BeginScrollView(view, Vec2(0), Rect(0, 0, 280, 1000));
        gui.EndScrollView();
        value = gui.HorizontalSlider(slider, value, 0, 1);
    });
    // The scroll view's bar runs down its right edge, its thumb at the top (a fifth of the track).
    const Vec2 thumb(view.Right() - 6, view.y + 20), track(view.Right() - 6, view.y + 150);
    const Vec2 knob(slider.Center()), groove(slider.x + 40, slider.Center().y);
    const auto check = [&](const char* state) {
        EXPECT_GE(Contrast(SeenAt(List(), thumb, panel), SeenAt(List(), track, panel)), 3.0f) << "scroll bar, " << state;
        EXPECT_GE(Contrast(SeenAt(List(), knob, panel), SeenAt(List(), groove, panel)), 3.0f) << "slider, " << state;
    };
    sim.Step();
    check("resting");
    sim.MoveMouse(test::ToScreen(sim, thumb));
    sim.Step();
    check("under the mouse (scroll bar)");
    sim.MoveMouse(test::ToScreen(sim, knob));
    sim.Step();
    check("under the mouse (slider)");
    sim.PressMouse(MouseButton::Left);
    sim.Step();
    sim.Step();
    check("dragged (slider)");
    sim.ReleaseMouse(MouseButton::Left);
    sim.Step();
}

// A style with a shadow draws every glyph twice: first in the shadow's colour one pixel down and
// right (as faded as the text), then the text itself in its place; the ink is the text's.
TEST_F(GuiDraw, ShadowedTextDrawsADarkCopyUnderItself) {
    GuiStyle style;
    style.SetTextColor(Color(1, 1, 1, 0.5f));
    bool shadowed = false;
    TheGui().recording = true;
    AddScript(sim, [&](Gui& gui) {
        style.shadow = shadowed ? Color(0, 0, 0, 0.8f) : Color(0, 0, 0, 0);
        gui.Label(Rect(100, 100, 300, 40), "Tiger 1600/1600", style);
    });
    sim.Step();
    const std::vector<GuiVertex> plain = List().Vertices();
    ASSERT_EQ(TheGui().Records().size(), 1u);
    const Rect plainInk = TheGui().Records()[0].ink;
    shadowed = true;
    sim.Step();
    const auto& v = List().Vertices();
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(v.size(), 2 * plain.size());
    const size_t n = plain.size();
    for (size_t i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, plain[i].x + 1);
        EXPECT_FLOAT_EQ(v[i].y, plain[i].y + 1);
        EXPECT_EQ(v[i].color & 0xffffffu, 0u) << "black";
        EXPECT_NEAR((v[i].color >> 24) / 255.0f, 0.8f * 0.5f, 1.0f / 255) << "faded with the text";
        EXPECT_FLOAT_EQ(v[n + i].x, plain[i].x);
        EXPECT_EQ(v[n + i].color, plain[i].color) << "the text on top is unchanged";
    }
    ASSERT_EQ(TheGui().Records().size(), 1u);
    EXPECT_EQ(TheGui().Records()[0].ink, plainInk);
}

TEST(GuiScaleTest, FactorFollowsTheHeightTheDensityAndTheSetting) {
    struct Case {
        Vec2 screen;
        float density, user, factor;
    } cases[] = {
        {{1280, 720}, 1, 1, 1},         {{1920, 1080}, 1, 1, 1.5f},    {{2560, 1440}, 1, 1, 2},
        {{3840, 2160}, 1, 1, 2},        {{2400, 1080}, 1, 1, 1.5f},    {{1024, 576}, 1, 1, 1},
        {{800, 600}, 1, 1, 0.78125f},   {{1280, 720}, 1, 1.3f, 1.25f}, {{2560, 1440}, 1, 0.85f, 1.7f},
        {{3840, 2160}, 1, 5, 2 * 1.3f},     // the setting is clamped to 130 %
        {{1920, 1080}, 1, 1.3f, 1.875f},    // ... and to what keeps 1024 x 576 GUI pixels
        {{2400, 1080}, 2.6f, 1, 1.875f},    // a phone: dense, but the layout must still fit
        {{2560, 1440}, 2, 1, 2},            // a HiDPI window of 1280 x 720 points
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GuiScale::Factor(c.screen, c.density, c.user), c.factor)
            << c.screen.x << "x" << c.screen.y << " density " << c.density << " user " << c.user;
}

}  // namespace
}  // namespace eng
