/*
 * Runs an immediate-mode GUI: a widget call draws its quads and returns its result at once, and
 * what must outlive the frame is kept under ids hashed from kind, rectangle and enclosing scopes.
 * BeforeGui samples input and clears the frame, the widget calls follow, AfterGui settles which
 * widget is hot, active or focused, and DrawOverlay hands the draw list to the backend. Widgets
 * under the pointer only nominate themselves while they run, so the last one drawn wins from the
 * next frame on. Text calls share one layout and text scale, set up before either is read.
 */
#include "engine/gui/Gui.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gui/GuiGlBackend.h"
#include "engine/input/Input.h"

namespace eng {

namespace {

constexpr float kWheelStep = 40;  // pixels scrolled per wheel notch
constexpr float kDragSlop = 12;   // pixels a finger moves before a press becomes a drag
constexpr float kMinThumb = 20;   // pixels
constexpr size_t kIdTableSize = 1024;
constexpr float kItalicSlant = 0.2f;  // horizontal pixels per pixel of height

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 29);
}

uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

Color Mul(Color a, Color b) {
    return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

}  // namespace

Gui::Gui(Scene& scene) : SceneSystem(scene), idTable(kIdTableSize) {
    scopes.reserve(16);
    // Usually made from inside a GUI pass, after BeforeGui: start that frame now.
    BeforeGui();
}

Gui::~Gui() = default;

// Tries only once: after a failure fontsTried stays set and later calls return null without
// another search, so callers check the result.
FontLibrary* Gui::Fonts() {
    if (!fontsTried) {
        fontsTried = true;
        fonts = std::make_unique<FontLibrary>();
        if (!fonts->Ok()) fonts.reset();
    }
    return fonts.get();
}

// Replaces the matrix and keeps the inverse, the draw list's transform and the root clip in step
// with it. The matrix must be invertible. At a scale of 0.5 a 1920 x 1080 screen gives a root clip
// of 3840 x 2160.
void Gui::SetMatrix(const Mat3& m) {
    matrix = m;
    inverse = glm::inverse(m);
    drawList.SetTransform(m);
    // Outside any group the clip is the whole screen, seen through the new matrix (its bounding
    // box), so that a scaled-down screen can still use every pixel.
    if (scopes.size() == 1) {
        const Vec2 screen = scene.GetInput().ScreenSize();
        Vec2 lo(1e30f), hi(-1e30f);
        for (Vec2 corner : {Vec2(0), Vec2(screen.x, 0), Vec2(0, screen.y), screen}) {
            const Vec2 p(inverse * Vec3(corner, 1));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        scopes[0].clip = Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    }
}

// The pivot is in group coordinates, hence the offset. The product moves it to the origin, turns,
// moves it back and then applies the current matrix, so calls add up. With y downwards, 90 degrees
// takes (1, 0) to (0, 1), clockwise on screen.
void Gui::RotateAroundPivot(float degrees, Vec2 pivot) {
    const Vec2 p = pivot + Top().offset;
    const float a = degrees * math::kDeg2Rad, c = std::cos(a), s = std::sin(a);
    Mat3 to(1.0f), back(1.0f);
    to[2] = Vec3(p, 1);
    back[2] = Vec3(-p, 1);
    const Mat3 rotate(Vec3(c, s, 0), Vec3(-s, c, 0), Vec3(0, 0, 1));
    SetMatrix(matrix * to * rotate * back);
}

void Gui::BeforeGui() {
    Input& in = scene.GetInput();
    drawing = scene.HasPicture() || drawWithoutPicture;
    drawList.Clear();
    SetMatrix(Mat3(1.0f));
    color = backgroundColor = contentColor = Color(1, 1, 1, 1);
    enabled = true;
    // The draw list has just been cleared, so no quad still refers to the atlas positions thrown
    // away here.
    if (fonts && fonts->Atlas().Full()) fonts->ResetCache();

    const Vec2 screen = in.ScreenSize();
    scopes.clear();
    scopes.push_back({Rect(0, 0, screen.x, screen.y), Vec2(0), 0});
    scopeHash = 0;

    const Vec2 lastPointer = mouse;
    const Touch* finger = PointerFinger(in);
    if (finger) {
        // The finger is the pointer: landing presses, lifting releases (a tap is a click). A
        // cancelled touch lets go far away, so that it clicks nothing.
        const bool cancelled = finger->phase == TouchPhase::Canceled;
        mouse = cancelled ? Vec2(-1e6f) : Vec2(finger->position.x, screen.y - finger->position.y);
        pressed = finger->phase == TouchPhase::Began;
        released = cancelled || finger->phase == TouchPhase::Ended;
        held = !released;
        fingerDelta = pressed || released ? Vec2(0) : mouse - lastPointer;
    } else {
        const Vec2 m = in.MousePosition();
        // Input counts y upwards from the bottom and the GUI downwards from the top: on a 1080
        // pixel high screen, 1000 becomes 80.
        mouse = Vec2(m.x, screen.y - m.y);
        held = in.GetMouseButton(MouseButton::Left);
        pressed = in.GetMouseButtonDown(MouseButton::Left);
        released = in.GetMouseButtonUp(MouseButton::Left) || releaseDeferred;
        fingerDelta = Vec2(0);
    }
    releaseDeferred = false;
    wheel = in.ScrollDelta();

    scale = GuiScale::Factor(screen, in.PixelDensity(), interfaceSize);
    records.clear();
    floating = false;

    // Moving the stamp on makes the id slots of the last frame stale at once, without clearing the
    // table.
    ++frameStamp;
    candidateId = wheelCandidateId = 0;
    focusSeen = activeSeen = false;
    keysConsumed = false;

    navOn = navWanted;
    navWanted = false;
    ReadNavigation(in);
}

void Gui::ReadNavigation(const Input& in) {
    navItems.clear();
    navFocusSeen = false;
    navMove = NavMove::None;
    navActivate = false;
    const Vec2 stick = in.Pad().LeftStick();
    const Vec2 lastStick = navStickLast;
    // Updated even while navigation is off, so that a stick already held over when it comes on is
    // not taken for a flick.
    navStickLast = stick;
    if (!navOn) return;  // the focus is kept for when a screen asks again
    if (pressed) navFocus = 0;  // the mouse took over
    const Gamepad& pad = in.Pad();
    // A flick of the stick past half way is one step, like a press of the d-pad.
    constexpr float kFlick = 0.5f;
    // Fires when the threshold is crossed: 0.3 then 0.6 is a step, 0.6 then 0.7 is not.
    const auto flick = [&](float now, float before) { return now >= kFlick && before < kFlick; };
    const bool typing = focusId != 0;
    const auto key = [&](int k) { return !typing && in.GetKeyDown(k); };
    const bool shift = in.GetKey(Key::LeftShift) || in.GetKey(Key::RightShift);
    if (key(Key::UpArrow) || pad.Pressed(PadButton::DpadUp) || flick(stick.y, lastStick.y))
        navMove = NavMove::Up;
    else if (key(Key::DownArrow) || pad.Pressed(PadButton::DpadDown) || flick(-stick.y, -lastStick.y))
        navMove = NavMove::Down;
    else if (key(Key::LeftArrow) || pad.Pressed(PadButton::DpadLeft) || flick(-stick.x, -lastStick.x))
        navMove = NavMove::Left;
    else if (key(Key::RightArrow) || pad.Pressed(PadButton::DpadRight) || flick(stick.x, lastStick.x))
        navMove = NavMove::Right;
    else if (key(Key::Tab))
        navMove = shift ? NavMove::Previous : NavMove::Next;
    navActivate = navFocus != 0 && (key(Key::Return) || key(Key::KeypadEnter) || pad.Pressed(PadButton::A));
}

// Lists the widget as a stop and returns true in the frame it is activated. A focused widget that
// becomes disabled or scrolls wholly out of its clip is not listed and loses the focus in
// MoveNavigation. Screen pixels make stops under different matrices comparable.
bool Gui::NavStop(uint64_t id, const Rect& abs) {
    if (!navOn || !enabled) return false;
    const Rect visible = Rect::Intersect(Top().clip, abs);
    if (visible.width <= 0 || visible.height <= 0) return false;
    Vec2 lo(1e30f), hi(-1e30f);
    for (Vec2 c : {visible.Position(), Vec2(visible.Right(), visible.y), Vec2(visible.x, visible.Bottom()),
                   Vec2(visible.Right(), visible.Bottom())}) {
        const Vec2 p(matrix * Vec3(c, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const Rect screen(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    navItems.push_back({id, screen});
    if (id != navFocus) return false;
    navFocusSeen = true;
    navFocusScreen = screen;
    return navActivate;
}

// Runs after the last widget, when the list of stops is complete. Once an unseen focus is dropped,
// navFocus is 0 or in the list, so the search below finds it.
void Gui::MoveNavigation() {
    if (!navOn) return;
    if (!navFocusSeen) navFocus = 0;
    if (navMove == NavMove::None || navItems.empty()) return;
    if (navFocus == 0) {
        navFocus = navItems.front().id;  // the first stop drawn: the top of the screen
        return;
    }
    const auto current = std::find_if(navItems.begin(), navItems.end(), [&](const NavItem& n) { return n.id == navFocus; });
    if (navMove == NavMove::Next || navMove == NavMove::Previous) {
        const long n = static_cast<long>(navItems.size());
        const long at = current - navItems.begin();
        // Adding n - 1 steps back without going negative: with 5 stops, Previous from 0 gives (0 +
        // 4) % 5 = 4, the last one.
        const long next = (at + (navMove == NavMove::Next ? 1 : n - 1)) % n;
        navFocus = navItems[static_cast<size_t>(next)].id;
        return;
    }
    // The nearest stop whose centre lies in the direction pressed, distance across the direction
    // weighing double, so that the stop in line wins over a closer one off to the side.
    const Vec2 from = navFocusScreen.Center();
    float best = 1e30f;
    uint64_t bestId = 0;
    for (const NavItem& n : navItems) {
        if (n.id == navFocus) continue;
        const Vec2 d = n.screen.Center() - from;
        float along = 0, across = 0;
        switch (navMove) {
            case NavMove::Up:
                along = -d.y, across = std::abs(d.x);
                break;
            case NavMove::Down:
                along = d.y, across = std::abs(d.x);
                break;
            case NavMove::Left:
                along = -d.x, across = std::abs(d.y);
                break;
            default:
                along = d.x, across = std::abs(d.y);
                break;
        }
        if (along <= 1) continue;
        // Pressing Down, a stop 100 pixels below and in line scores 100, while one 60 below and 30
        // to the side scores 60 + 2 * 30 = 120 and loses.
        const float score = along + 2 * across;
        if (score < best) {
            best = score;
            bestId = n.id;
        }
    }
    if (bestId) navFocus = bestId;
}

bool Gui::NavFocusRect(Rect& out) const {
    if (!navOn || navFocus == 0) return false;
    out = navFocusScreen;
    return true;
}

// Follows one finger from landing to lifting and ignores others that land meanwhile. A finger
// already down does not take over afterwards, as only one in its Began phase is picked. Null sends
// BeforeGui to the mouse.
const Touch* Gui::PointerFinger(const Input& in) {
    const auto& touches = in.Touches();
    auto it = std::find_if(touches.begin(), touches.end(), [this](const Touch& t) { return t.fingerId == fingerId; });
    if (it == touches.end()) {
        // A new pointer only from a finger that lands while no other one is the pointer.
        it = std::find_if(touches.begin(), touches.end(), [](const Touch& t) { return t.phase == TouchPhase::Began; });
        fingerId = it == touches.end() ? -1 : it->fingerId;
    }
    return it == touches.end() ? nullptr : &*it;
}

// Turns this frame's candidates into the state the next frame works with. Ids whose widget did not
// appear are cleared before a press assigns new ones, since the seen flags speak of the old ids.
void Gui::AfterGui() {
    if (scopes.size() != 1)
        Log::WarnOnce("gui-scopes", "GUI: a group or scroll view was not ended in the GUI pass");
    MoveNavigation();
    // navFocusScreen was filled in by NavStop before the move, so a newly chosen stop gets its
    // ring in the next frame.
    if (navOn && navFocus != 0 && navFocusSeen) {
        // The focus ring, on top of everything, in screen pixels.
        drawList.SetTransform(Mat3(1.0f));
        const Rect r = navFocusScreen;
        const Vec2 screen = scene.GetInput().ScreenSize();
        const Rect all(0, 0, screen.x, screen.y);
        const uint32_t c = PackRgba8(Color(1, 0.85f, 0.2f, 1));
        constexpr float w = 3;
        for (const Rect& edge : {Rect(r.x - w, r.y - w, r.width + 2 * w, w), Rect(r.x - w, r.Bottom(), r.width + 2 * w, w),
                                 Rect(r.x - w, r.y, w, r.height), Rect(r.Right(), r.y, w, r.height)})
            drawList.AddQuad(edge, GlyphAtlas::kWhiteU, GlyphAtlas::kWhiteV, GlyphAtlas::kWhiteU, GlyphAtlas::kWhiteV,
                             c, nullptr, 0, all);
    }
    hotId = candidateId;
    wheelTargetId = wheelCandidateId;
    if (!focusSeen) focusId = 0;
    if (!activeSeen) activeId = 0;
    if (pressed) {
        // A finger that lands in a scroll view may drag it; until it moves it is a press.
        dragViewId = fingerId >= 0 ? wheelCandidateId : 0;
        dragStart = mouse;
        dragging = false;
        activeId = candidateId;
        thumbGrab = candidateGrab;
        if (candidateId && candidateKind == Kind::TextField) {
            // There is one TextFieldState for all fields, so another field starts from a blank
            // one. TextField places the caret later, when it has a layout to measure.
            if (focusId != candidateId) field = TextFieldState{};
            focusId = candidateId;
            field.placeFromMouse = true;
            field.clickLocal = candidateLocal;
        } else {
            focusId = 0;
        }
        // Pressed and released within one frame: the widget sees the release next frame.
        if (!held && scene.GetInput().GetMouseButtonUp(MouseButton::Left)) releaseDeferred = true;
    } else if (released) {
        activeId = 0;
        dragViewId = 0;
        dragging = false;
    }
    // A phone shows its keyboard while a text field has the focus.
    scene.GetInput().SetTextInputWanted(focusId != 0);
}

// Creates the backend on the first frame with something to draw. A failure is remembered, so it is
// logged once and not retried until GpuContextLost clears the flag.
void Gui::DrawOverlay() {
    if (drawList.Commands().empty() || backendFailed) return;
    if (!backend) {
        backend = std::make_unique<GuiGlBackend>();
        if (!backend->Ok()) {
            Log::Error("GUI: {}; the GUI will not be drawn", backend->Error());
            backendFailed = true;
            backend.reset();
            return;
        }
    }
    backend->Draw(drawList, fonts ? &fonts->Atlas() : nullptr, scene.GetInput().ScreenSize());
}

Vec2 Gui::ScaledSize() const {
    return scene.GetInput().ScreenSize() / scale;
}

Mat3 Gui::ScaleMatrix() const {
    return Mat3(Vec3(scale, 0, 0), Vec3(0, scale, 0), Vec3(0, 0, 1));
}

// Takes a point with y upwards, as Input reports it: at a scale of 2 on a 1080 pixel high screen,
// (200, 880) becomes (100, 100).
Vec2 Gui::ScaledPoint(Vec2 screenPoint) const {
    return Vec2(screenPoint.x, scene.GetInput().ScreenSize().y - screenPoint.y) / scale;
}

Rect Gui::ToScreen(const Rect& r) const {
    Vec2 lo(1e30f), hi(-1e30f);
    for (Vec2 corner : {r.Position(), Vec2(r.Right(), r.y), Vec2(r.x, r.Bottom()), Vec2(r.Right(), r.Bottom())}) {
        const Vec2 p(matrix * Vec3(corner, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// Reads lastInk, so it has to follow the widget's DrawText; widgets without text clear lastInk
// first, or they would report the ink of the one before.
void Gui::Note(Record::Kind kind, const Rect& abs, std::string_view text) {
    if (!recording) return;
    Record r;
    r.kind = kind;
    r.rect = ToScreen(Rect::Intersect(abs, Top().clip));
    const Rect ink = Rect::Intersect(lastInk, Top().clip);
    r.ink = ink.width > 0 && ink.height > 0 ? ToScreen(ink) : Rect();
    r.text = std::string(text);
    r.floating = floating;
    records.push_back(std::move(r));
}

void Gui::RecordArea(const Rect& r, std::string_view name) {
    lastInk = Rect();
    Note(Record::Kind::Area, Absolute(r), name);
}

void Gui::GpuContextLost() {
    if (backend) backend->Abandon();
    backend.reset();
    backendFailed = false;
}

// Belongs between frames: quads already in the draw list would point at atlas positions that no
// longer hold their glyphs.
void Gui::LowMemory() {
    if (fonts) fonts->ResetCache();
}

// Ids come from scope, kind and rectangle, not text, so a button can change its caption and keep
// its state, while a moved one counts as new. Equal rectangles are told apart by call order: the
// first gets h, the second Mix(h, 1) | 1. Zero stays free to mean no widget.
uint64_t Gui::MakeId(Kind kind, const Rect& r) {
    uint64_t h = Mix(scopeHash, static_cast<uint64_t>(kind) + 1);
    h = Mix(h, Bits(r.x) | Bits(r.y) << 32);
    h = Mix(h, Bits(r.width) | Bits(r.height) << 32);
    if (h == 0) h = 1;
    for (size_t probe = 0, i = h & (kIdTableSize - 1); probe < 32;
         ++probe, i = (i + 1) & (kIdTableSize - 1)) {
        IdSlot& slot = idTable[i];
        if (slot.stamp != frameStamp) {
            slot = {h, frameStamp, 0};
            return h;
        }
        if (slot.hash == h) return Mix(h, ++slot.repeats) | 1;
    }
    return h;
}

Rect Gui::Absolute(const Rect& r) const {
    const Vec2 o = Top().offset;
    return Rect(r.x + o.x, r.y + o.y, r.width, r.height);
}

Vec2 Gui::LocalMouse() const {
    return Vec2(inverse * Vec3(mouse, 1));
}

Vec2 Gui::MousePosition() const {
    return LocalMouse() - Top().offset;
}

const std::vector<int>& Gui::KeysDown() const {
    static const std::vector<int> kNone;
    return keysConsumed ? kNone : scene.GetInput().KeysDown();
}

bool Gui::KeyDown(int key) const {
    const auto& keys = KeysDown();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The seen flags are set before the pointer test, as a focused field or dragged thumb must keep
// its state while the pointer is elsewhere. A disabled widget returns earlier and so loses both in
// AfterGui. Later hits overwrite the candidate, so the widget drawn on top wins.
bool Gui::Hover(uint64_t id, Kind kind, const Rect& abs) {
    if (!enabled) return false;
    if (id == focusId) focusSeen = true;
    if (id == activeId) activeSeen = true;
    const Vec2 m = LocalMouse();
    if (!abs.Contains(m) || !Top().clip.Contains(m)) return false;
    candidateId = id;
    candidateKind = kind;
    candidateLocal = m - abs.Position();
    candidateGrab = 0;
    return true;
}

// While one widget is active no other shows its hover look, so dragging a slider across buttons
// leaves them normal.
const GuiStyleState& Gui::StateFor(const GuiStyle& style, uint64_t id, bool) const {
    if (!enabled) return style.disabled;
    if (id != 0 && ((activeId == id && held) || focusId == id)) return style.active;
    if (id != 0 && hotId == id && (activeId == 0 || activeId == id)) return style.hover;
    return style.normal;
}

uint32_t Gui::Tinted(Color c, const Color& tint) const {
    return PackRgba8(Mul(Mul(c, color), tint));
}

// Also sets textScale, so it must run before the layout is built or placed. The root of the
// determinant is the matrix's scale without its rotation: at 1.5 a 14 pixel font is laid out at 21
// device pixels, and results are divided by 1.5 to return to GUI units.
TextSettings Gui::Settings(const GuiStyle& style) {
    const float det = matrix[0][0] * matrix[1][1] - matrix[0][1] * matrix[1][0];
    textScale = std::clamp(std::sqrt(std::fabs(det)), 0.05f, 20.0f);
    const int size = std::max(1, static_cast<int>(std::lround(static_cast<float>(style.fontSize) * textScale)));
    return TextSettings{size, style.bold, style.richText, style.wordWrap};
}

void Gui::FillAbs(const Rect& abs, uint32_t packed) {
    if (!drawing) return;
    drawList.AddQuad(abs, GlyphAtlas::kWhiteU, GlyphAtlas::kWhiteV, GlyphAtlas::kWhiteU, GlyphAtlas::kWhiteV,
                     packed, nullptr, 0, Top().clip);
}

void Gui::DrawBackground(const Rect& abs, const GuiStyle& style, const GuiStyleState& state) {
    if (state.background.a > 0) FillAbs(abs, Tinted(state.background, backgroundColor));
    const float w = std::min({style.borderWidth, abs.width * 0.5f, abs.height * 0.5f});
    if (state.border.a <= 0 || w <= 0) return;
    const uint32_t c = Tinted(state.border, backgroundColor);
    FillAbs(Rect(abs.x, abs.y, abs.width, w), c);
    FillAbs(Rect(abs.x, abs.Bottom() - w, abs.width, w), c);
    // The sides leave out the corners that the top and bottom bars cover, so a translucent border
    // is not blended twice there.
    FillAbs(Rect(abs.x, abs.y + w, w, abs.height - 2 * w), c);
    FillAbs(Rect(abs.Right() - w, abs.y + w, w, abs.height - 2 * w), c);
}

// Alignment values run row by row, three to a row: 5 gives row 5 / 3 = 1 and, in LineLeft, column
// 5 % 3 = 2, the middle right. The height comes from the layout built last.
float Gui::TextTop(const Rect& content, const GuiStyle& style) const {
    const int row = static_cast<int>(style.alignment) / 3;
    const float h = layout.Size().y / textScale;
    const float top = row == 0   ? content.y
                      : row == 1 ? content.y + (content.height - h) * 0.5f
                                 : content.Bottom() - h;
    return Snap(top);
}

float Gui::LineLeft(const Rect& content, const GuiStyle& style, float lineWidth, float xShift) const {
    const int col = static_cast<int>(style.alignment) % 3;
    const float x = col == 0   ? content.x
                    : col == 1 ? content.x + (content.width - lineWidth) * 0.5f
                               : content.Right() - lineWidth;
    return Snap(x + xShift);
}

void Gui::DrawText(const Rect& abs, std::string_view text, const GuiStyle& style,
                   const GuiStyleState& state) {
    // Cleared before the early returns, so that Note does not pick up the ink of an earlier
    // widget.
    lastInk = Rect();
    if (!drawing) return;
    if (text.empty() || !Fonts()) return;
    const Rect content = style.padding.Shrink(abs);
    const TextSettings settings = Settings(style);
    layout.Build(*fonts, text, settings, content.width * textScale);
    const Rect clip =
        style.clipping == TextClipping::Clip ? Rect::Intersect(Top().clip, content) : Top().clip;
    DrawLayout(content, style, Tinted(state.textColor, contentColor), 0, clip);
}

// Places the layout built last, turning device pixels into GUI units with inv. xShift moves the
// lines sideways, which TextField uses for scrolling; the glyph bounds end up in lastInk for Note.
void Gui::DrawLayout(const Rect& content, const GuiStyle& style, uint32_t textColor, float xShift,
                     const Rect& clip) {
    if (!drawing) return;
    const float top = TextTop(content, style);
    const float inv = 1 / textScale;
    const uint32_t tagTint = PackRgba8(Mul(color, contentColor));
    const auto& glyphs = layout.Glyphs();
    Vec2 lo(1e30f), hi(-1e30f);
    // One pass of the glyphs, moved by `offset`; `shadow` set draws them all in that colour.
    const auto pass = [&](Vec2 offset, const uint32_t* shadow) {
        for (const TextLayout::Line& line : layout.Lines()) {
            const float left = LineLeft(content, style, line.width * inv, xShift);
            const float baseline = Snap(top + (line.top + line.ascent) * inv);
            for (uint32_t i = line.first; i < line.first + line.count; ++i) {
                const TextLayout::Glyph& g = glyphs[i];
                const GlyphInfo& info = *g.info;
                if (info.page < 0) continue;
                Rect r(Snap(left + g.x * inv) + info.left * inv, baseline - info.top * inv, info.width * inv,
                       info.height * inv);
                if (!shadow) {
                    lo = glm::min(lo, r.Position());
                    hi = glm::max(hi, Vec2(r.Right(), r.Bottom()));
                }
                r.x += offset.x;
                r.y += offset.y;
                float shear = 0;
                if (g.italic) {
                    shear = r.height * kItalicSlant;
                    // Makes glyphs lean about the baseline: one whose bottom lies 5 pixels above
                    // it moves right by 5 * 0.2 = 1, one reaching 5 below moves left by 1.
                    r.x += (baseline + offset.y - r.Bottom()) * kItalicSlant;
                }
                const uint32_t c = shadow ? *shadow : g.color ? MultiplyRgba8(g.color, tagTint) : textColor;
                drawList.AddQuad(r, info.u0, info.v0, info.u1, info.v1, c, nullptr, info.page, clip, shear);
            }
        }
    };
    if (style.shadow.a > 0) {
        // As transparent as the text it lies under (fading lines fade with their shadows).
        const float alpha = style.shadow.a * static_cast<float>(textColor >> 24) / 255.0f;
        const uint32_t shade = PackRgba8(Color(style.shadow.r, style.shadow.g, style.shadow.b, alpha));
        pass(Vec2(1), &shade);
    }
    pass(Vec2(0), nullptr);
    // Where the glyphs are, whether a clip cuts them or not (a layout test wants to see text that
    // runs out of its button).
    lastInk = hi.x > lo.x ? Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y) : Rect();
}

void Gui::Label(const Rect& r, std::string_view text, const GuiStyle& style) {
    const GuiStyleState& state = enabled ? style.normal : style.disabled;
    const Rect abs = Absolute(r);
    DrawBackground(abs, style, state);
    DrawText(abs, text, style, state);
    Note(Record::Kind::Text, abs, text);
}

void Gui::Box(const Rect& r, std::string_view text, const GuiStyle& style) {
    Label(r, text, style);
}

void Gui::TapTarget(const Rect& r, std::string_view text, const GuiStyle& style) {
    const Rect abs = Absolute(r);
    DrawBackground(abs, style, enabled ? style.normal : style.disabled);
    DrawText(abs, text, style, enabled ? style.normal : style.disabled);
    Note(Record::Kind::Button, abs, text);
}

// A pointer click needs the press to have begun here (activeId), the release over the button, and
// the button topmost in the last frame (hotId). Pressing, sliding off and letting go clicks
// nothing. As AfterGui assigns activeId, the click comes at least one frame after the press.
bool Gui::Button(const Rect& r, std::string_view text, const GuiStyle& style) {
    const Rect abs = Absolute(r);
    const uint64_t id = MakeId(Kind::Button, r);
    const bool over = Hover(id, Kind::Button, abs);
    const bool clicked = (enabled && activeId == id && released && over && hotId == id) || NavStop(id, abs);
    const GuiStyleState& state = StateFor(style, id);
    DrawBackground(abs, style, state);
    DrawText(abs, text, style, state);
    Note(Record::Kind::Button, abs, text);
    return clicked;
}

bool Gui::Toggle(const Rect& r, bool value, std::string_view text, const GuiStyle& style) {
    const Rect abs = Absolute(r);
    const uint64_t id = MakeId(Kind::Toggle, r);
    const bool over = Hover(id, Kind::Toggle, abs);
    if ((enabled && activeId == id && released && over && hotId == id) || NavStop(id, abs)) value = !value;
    const GuiStyleState& state = StateFor(style, id);
    const float side = std::min(16.0f, abs.height);
    const Rect check(abs.x + 2, std::round(abs.y + (abs.height - side) * 0.5f), side, side);
    DrawBackground(check, style, state);
    if (value)
        FillAbs(Rect(check.x + 4, check.y + 4, side - 8, side - 8), Tinted(state.textColor, contentColor));
    GuiStyleState textOnly = state;
    textOnly.background = textOnly.border = Color(0, 0, 0, 0);
    DrawText(abs, text, style, textOnly);
    Note(Record::Kind::Toggle, abs, text);
    return value;
}

float Gui::HorizontalSlider(const Rect& r, float value, float left, float right, const GuiStyle& track,
                            const GuiStyle& thumb) {
    const Rect abs = Absolute(r);
    const uint64_t id = MakeId(Kind::Slider, r);
    Hover(id, Kind::Slider, abs);
    NavStop(id, abs);
    if (NavFocused(id) && (navMove == NavMove::Left || navMove == NavMove::Right)) {
        // Left and right move the focused slider a twentieth of its range instead of the focus.
        const float step = (right - left) / 20 * (navMove == NavMove::Right ? 1.0f : -1.0f);
        value += step;
        // Used up here, so that MoveNavigation does not move the focus as well. With a range of 0
        // to 100 one step is 5.
        navMove = NavMove::None;
    }
    const float thumbW = std::min(thumb.fixedWidth > 0 ? thumb.fixedWidth : abs.height, abs.width);
    const float travel = abs.width - thumbW;
    if (enabled && activeId == id && (held || released)) {
        // Puts the middle of the thumb under the pointer: on a slider 200 wide with a thumb of 20,
        // travel is 180 and a pointer 100 from the left edge gives (100 - 10) / 180 = 0.5.
        const float t = travel > 0 ? math::Clamp01((LocalMouse().x - abs.x - thumbW * 0.5f) / travel) : 0;
        value = left + (right - left) * t;
    }
    value = std::clamp(value, std::min(left, right), std::max(left, right));
    const float t = right != left ? math::Clamp01((value - left) / (right - left)) : 0;
    DrawBackground(abs, track, StateFor(track, id));
    const Rect knob(std::round(abs.x + t * travel), abs.y, thumbW, abs.height);
    DrawBackground(knob, thumb, StateFor(thumb, id));
    lastInk = Rect();
    Note(Record::Kind::Slider, abs, "");
    return value;
}

// Edits a copy and returns it, so the caller must pass the result in again next frame. The order
// matters: the caret is placed before the keys are applied, and the text is laid out again
// afterwards, as the edit may have changed it.
std::string Gui::TextField(const Rect& r, std::string_view text, int maxLength, const GuiStyle& style) {
    const Rect abs = Absolute(r);
    const uint64_t id = MakeId(Kind::TextField, r);
    Hover(id, Kind::TextField, abs);
    const bool navOpened = NavStop(id, abs);
    if (navOpened) {
        if (focusId != id) field = TextFieldState{};
        focusId = id;  // editing, as a click into it would, with the caret at the end
        focusSeen = true;
        field.placeFromMouse = true;
        // Far beyond the end of the line, so that the caret search below finds no glyph and stays
        // at the end.
        field.clickLocal = Vec2(1e9f, 0);
    }
    std::string out(text);
    const bool focused = enabled && focusId == id;
    const Rect content = style.padding.Shrink(abs);
    GuiStyle single = style;
    single.wordWrap = false;
    single.richText = false;
    FontLibrary* f = Fonts();
    if (focused && f) {
        if (field.placeFromMouse) {
            layout.Build(*f, out, Settings(single));
            const float x = (field.clickLocal.x - style.padding.left + field.scroll) * textScale;
            field.editor.caret = layout.SourceCount();
            // The caret goes before the first glyph whose middle lies right of the click: for a
            // glyph at 20 with an advance of 10, a click at 24 lands before it and one at 26 after
            // it.
            for (const TextLayout::Glyph& g : layout.Glyphs())
                if (x < g.x + g.info->advance * 0.5f) {
                    field.editor.caret = g.source;
                    break;
                }
            field.placeFromMouse = false;
        }
        // The key that opened the field by navigation is not its first edit.
        if (!navOpened && field.editor.Apply(out, keysConsumed ? std::string() : scene.GetInput().TextTyped(), KeysDown(),
                               maxLength))
            focusId = 0;
    }
    const GuiStyleState& state = focused ? style.active : StateFor(style, id);
    DrawBackground(abs, style, state);
    lastInk = Rect();
    if (!f || !drawing) {
        Note(Record::Kind::TextField, abs, out);
        return out;
    }
    layout.Build(*f, out, Settings(single));
    const float inv = 1 / textScale;
    float shift = 0;
    // focusId is tested again, since Apply may just have ended the editing.
    if (focused && focusId == id) {
        float caretX = layout.Lines().empty() ? 0 : layout.Lines().front().width * inv;
        for (const TextLayout::Glyph& g : layout.Glyphs())
            if (g.source >= field.editor.caret) {
                caretX = g.x * inv;
                break;
            }
        // Scrolls only as far as the caret needs: with content 200 wide and the caret at 250,
        // scroll becomes 52 and the caret shows at 198. A caret left of the view pulls scroll back
        // to its own position.
        if (caretX - field.scroll > content.width - 2) field.scroll = caretX - content.width + 2;
        if (caretX - field.scroll < 0) field.scroll = caretX;
        field.scroll = std::max(0.0f, field.scroll);
        shift = -field.scroll;
        const Rect clip = Rect::Intersect(Top().clip, content);
        DrawLayout(content, single, Tinted(state.textColor, contentColor), shift, clip);
        const bool blinkOn = std::fmod(scene.GetTime().UnscaledNow(), 1.0) < 0.6;
        if (blinkOn) {
            const float lineH = layout.Size().y * inv;
            const float x =
                LineLeft(content, single, layout.Lines().empty() ? 0 : layout.Lines().front().width * inv,
                         shift) +
                caretX;
            drawList.AddQuad(Rect(Snap(x), TextTop(content, single), inv, lineH), GlyphAtlas::kWhiteU,
                             GlyphAtlas::kWhiteV, GlyphAtlas::kWhiteU, GlyphAtlas::kWhiteV,
                             Tinted(state.textColor, contentColor), nullptr, 0,
                             Rect::Intersect(Top().clip, abs));
        }
    } else {
        const Rect clip = Rect::Intersect(Top().clip, content);
        DrawLayout(content, single, Tinted(state.textColor, contentColor), 0, clip);
    }
    Note(Record::Kind::TextField, abs, out);
    return out;
}

// The offset is absolute, while the clip is cut to the parent's, so nested content stays inside
// it. The old hash is stored for EndGroup to restore; mixing in id lets equal rectangles in
// different scopes have different ids.
void Gui::PushScope(const Rect& clip, Vec2 offset, uint64_t id) {
    scopes.push_back({Rect::Intersect(Top().clip, clip), offset, scopeHash});
    scopeHash = Mix(scopeHash, id);
}

void Gui::BeginGroup(const Rect& r) {
    const Rect abs = Absolute(r);
    PushScope(abs, abs.Position(), Mix(Bits(r.x) | Bits(r.y) << 32, Bits(r.width) | Bits(r.height) << 32));
}

void Gui::EndGroup() {
    if (scopes.size() <= 1) {
        Log::WarnOnce("gui-end-group", "GUI: EndGroup or EndScrollView without a matching begin");
        return;
    }
    scopeHash = scopes.back().parentHash;
    scopes.pop_back();
}

// The thumb takes the share of the track that the view takes of the content, but at least
// kMinThumb where the track allows: with track and view 200, content of 800 gives 50, and 4000
// gives 20 instead of 10. At scroll 300 of 600, the thumb of 50 starts at 0.5 * 150 = 75.
float Gui::ScrollBar(const Rect& track, bool vertical, float scroll, float maxScroll, float viewLength,
                     float contentLength, uint64_t id) {
    const float trackLength = vertical ? track.height : track.width;
    const float trackStart = vertical ? track.y : track.x;
    const float thumbLength =
        std::min(trackLength, std::max(kMinThumb, trackLength * viewLength / contentLength));
    const float room = trackLength - thumbLength;
    const Vec2 m = LocalMouse();
    const float along = vertical ? m.y : m.x;
    float thumbStart = trackStart + (maxScroll > 0 ? scroll / maxScroll : 0) * room;
    if (Hover(id, Kind::ScrollThumb, track)) {
        // Taken inside the thumb: keep that point under the mouse; on the track: centre it there.
        const float inThumb = along - thumbStart;
        // Set after Hover, which resets candidateGrab to 0; AfterGui copies it to thumbGrab when
        // the press lands.
        candidateGrab = inThumb >= 0 && inThumb < thumbLength ? inThumb : thumbLength * 0.5f;
    }
    if (enabled && activeId == id && (held || released) && room > 0) {
        // The inverse of the mapping above: grabbed 10 into the thumb and held 85 along the track,
        // (85 - 10) / 150 * 600 = 300.
        scroll = math::Clamp01((along - thumbGrab - trackStart) / room) * maxScroll;
        thumbStart = trackStart + scroll / maxScroll * room;
    }
    DrawBackground(track, skin.scrollbar, StateFor(skin.scrollbar, id));
    const Rect thumb = vertical ? Rect(track.x, std::round(thumbStart), track.width, thumbLength)
                                : Rect(std::round(thumbStart), track.y, thumbLength, track.height);
    DrawBackground(thumb, skin.scrollbarThumb, StateFor(skin.scrollbarThumb, id));
    return scroll;
}

// Returns the new scroll position, which the caller keeps for the next frame. Input is applied
// first, then the clamp, then the bars, which expect a position in range. The scope is pushed
// last, so that the bars are neither clipped to the view nor scrolled with it.
Vec2 Gui::BeginScrollView(const Rect& position, Vec2 scroll, const Rect& content) {
    const Rect abs = Absolute(position);
    const uint64_t id = MakeId(Kind::ScrollView, position);
    const float bar = skin.scrollbar.fixedWidth > 0 ? skin.scrollbar.fixedWidth : 12;
    // A bar takes room from the view, which may make the other one needed.
    bool needV = content.height > position.height;
    const bool needH = content.width > position.width - (needV ? bar : 0);
    // Content of 310 x 195 in a 300 x 200 view with bars of 12 is too wide; the horizontal bar
    // leaves a height of 188, which 195 exceeds, so both bars appear. The view is then 288 x 188,
    // with maxX 22 and maxY 7.
    if (needH && !needV) needV = content.height > position.height - bar;
    const float viewW = std::max(0.0f, position.width - (needV ? bar : 0));
    const float viewH = std::max(0.0f, position.height - (needH ? bar : 0));
    const float maxX = std::max(0.0f, content.width - viewW), maxY = std::max(0.0f, content.height - viewH);

    const Vec2 m = LocalMouse();
    // Inner views run later and overwrite this, so the innermost one under the pointer gets the
    // wheel from the next frame on.
    if (enabled && abs.Contains(m) && Top().clip.Contains(m)) wheelCandidateId = id;
    if (enabled && wheelTargetId == id && wheel != 0) {
        // The wheel scrolls vertically, or sideways in a view that only scrolls sideways.
        if (maxY > 0) {
            scroll.y -= wheel * kWheelStep;
        } else {
            scroll.x -= wheel * kWheelStep;
        }
    }
    if (enabled && dragViewId == id && held) {
        // A finger drag moves the content with the finger; past a few pixels it is a drag, and
        // the press no longer clicks the widget it landed on.
        Vec2 moved = fingerDelta;
        if (!dragging && glm::length(mouse - dragStart) > kDragSlop) {
            dragging = true;
            moved = mouse - dragStart;  // catch up with the finger from where it landed
        }
        if (dragging) {
            // Takes the active state from the pressed widget, whose click test on activeId then
            // fails at the release. activeSeen is set by hand because the view itself does not go
            // through Hover.
            activeId = id;
            activeSeen = true;
            // The zero leaves out the translation, as this is a distance: under a scale of 2, 30
            // pixels of finger travel scroll by 15.
            const Vec2 d(inverse * Vec3(moved, 0));  // in the view's own pixels
            if (maxY > 0) scroll.y -= d.y;
            if (maxX > 0) scroll.x -= d.x;
        }
    }
    scroll.x = std::clamp(scroll.x, 0.0f, maxX);
    scroll.y = std::clamp(scroll.y, 0.0f, maxY);
    if (needV)
        scroll.y = ScrollBar(Rect(abs.Right() - bar, abs.y, bar, viewH), true, scroll.y, maxY, viewH,
                             content.height, MakeId(Kind::ScrollThumb, position));
    if (needH)
        scroll.x = ScrollBar(Rect(abs.x, abs.Bottom() - bar, viewW, bar), false, scroll.x, maxX, viewW,
                             content.width, MakeId(Kind::ScrollThumbH, position));
    // With the view at y 100, scrolled by 40 and content starting at 0, an item at y 50 lands at
    // 110. The id does not depend on scroll, so widgets inside keep theirs while they move.
    PushScope(Rect(abs.x, abs.y, viewW, viewH), abs.Position() - scroll - content.Position(), id);
    return scroll;
}

void Gui::EndScrollView() {
    EndGroup();
}

void Gui::DrawTexture(const Rect& r, const GuiTexture& texture, const Rect& uv) {
    if (!drawing) return;
    drawList.AddQuad(Absolute(r), uv.x, uv.y, uv.Right(), uv.Bottom(), PackRgba8(color), &texture, 0,
                     Top().clip);
}

void Gui::Fill(const Rect& r, Color c) {
    FillAbs(Absolute(r), PackRgba8(Mul(c, color)));
}

// Measured under the current matrix, since the rounded font size depends on its scale; use the
// same matrix for drawing. Without fonts only the padding is returned.
Vec2 Gui::CalcSize(const GuiStyle& style, std::string_view text) {
    const Vec2 pad(style.padding.Horizontal(), style.padding.Vertical());
    if (!Fonts()) return pad;
    TextSettings s = Settings(style);
    s.wordWrap = false;
    layout.Build(*fonts, text, s);
    return layout.Size() / textScale + pad;
}

// width counts the padding, which is taken off before the text is wrapped; the height returned
// includes the vertical padding.
float Gui::CalcHeight(const GuiStyle& style, std::string_view text, float width) {
    if (!Fonts()) return style.padding.Vertical();
    const TextSettings settings = Settings(style);
    layout.Build(*fonts, text, settings, (width - style.padding.Horizontal()) * textScale);
    return layout.Size().y / textScale + style.padding.Vertical();
}

// Puts the scale matrix in place of the current one, not on top of it, until the destructor
// restores the old one. Nested objects must end in reverse order, which block scope ensures.
ScaledGui::ScaledGui(Gui& g) : gui(g), before(g.Matrix()) {
    gui.SetMatrix(gui.ScaleMatrix());
}

ScaledGui::~ScaledGui() {
    gui.SetMatrix(before);
}

}  // namespace eng
