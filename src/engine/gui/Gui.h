#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/GuiDrawList.h"
#include "engine/gui/GuiScale.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/GuiTexture.h"
#include "engine/gui/Rect.h"
#include "engine/gui/TextEditor.h"
#include "engine/gui/TextLayout.h"
#include "engine/math/Math.h"

namespace eng {

class GuiGlBackend;
class Input;
struct Touch;

// The immediate-mode GUI of a scene, reached from OnGUI as GetScene().System<Gui>(). Widget calls
// draw into this frame's draw list and return what the player did ("clicked this frame", the new
// value); the windowed platform draws the list over the 3D image (DrawOverlay). Headless the
// widgets behave the same, nothing is drawn.
//
// Coordinates are GUI pixels with the origin at the top left. Widget rectangles are relative to
// the innermost group or scroll view; the matrix then maps GUI pixels to the screen.
//
// Input goes to the topmost widget: of the widgets under the mouse, the one drawn last (GUI depth
// orders components so that a lower depth draws later). A press picks that widget at the end of
// the frame; buttons report the click on the release over them, sliders follow the mouse while
// held, text fields take the keyboard until Enter, Escape or a press elsewhere.
class Gui : public SceneSystem {
public:
    SystemOrder Order() const override { return SystemOrder::Render; }
    explicit Gui(Scene& scene);
    ~Gui() override;

    // Tints, multiplied in: `color` into everything, `backgroundColor` into widget backgrounds,
    // `contentColor` into text. The tints, `enabled` and the matrix start every GUI pass at their
    // defaults, so a component that forgets to restore them spoils only the rest of that pass.
    Color color{1, 1, 1, 1};
    Color backgroundColor{1, 1, 1, 1};
    Color contentColor{1, 1, 1, 1};
    // Off: widgets are drawn in their disabled look and ignore the mouse and keyboard.
    bool enabled = true;
    GuiSkin skin = GuiSkin::Default();
    // In a scene without a picture (a headless run) widgets keep their logic (clicks, sliders,
    // typing) but build no draw list and lay out no text. On: draw anyway (tests of the layout).
    bool drawWithoutPicture = false;
    // True when this pass's widgets are drawn or recorded. Pure readouts (labels, bars, markers
    // that act on nothing) may skip their work when it is false; widgets that act must not.
    bool Seen() const { return drawing || recording; }

    // The player's interface size (1 = 100 %), applied by the size rule from the next pass on.
    float interfaceSize = 1;
    // Screen pixels per GUI pixel this frame (GuiScale::Factor of the screen, its density and
    // interfaceSize); screens drawn through ScaledGui use it.
    float Scale() const { return scale; }
    // The screen in GUI pixels at Scale().
    Vec2 ScaledSize() const;
    Mat3 ScaleMatrix() const;
    // A point of the screen in pixels with the origin at the bottom left (as the input layer and
    // the camera's projection give it) in scaled GUI pixels, origin at the top left.
    Vec2 ScaledPoint(Vec2 screenPoint) const;

    // What was drawn, for tests that check a layout: with `recording` on, every label, box,
    // button, toggle, slider and text field of the pass is kept, in screen pixels.
    struct Record {
        enum class Kind : uint8_t { Text, Button, Toggle, Slider, TextField, Area };
        Kind kind = Kind::Text;
        Rect rect;         // the widget's rectangle, clipped to what shows
        Rect ink;          // where its text's glyphs are (clipped by groups and scroll views only); empty without text
        std::string text;  // the text as given, or the area's name
        bool floating = false;  // drawn while `floating` was set
    };
    bool recording = false;
    // Set while drawing things that follow a point of the world (bars over tanks); recorded as
    // such. Reset every pass.
    bool floating = false;
    // Records a region that text and buttons must keep clear of (a picture, a map). A screen that
    // covers everything before it (a menu over the battle) records the name "modal".
    void RecordArea(const Rect& r, std::string_view name);
    const std::vector<Record>& Records() const { return records; }

    const Mat3& Matrix() const { return matrix; }
    // Maps GUI pixels to the screen from now on. Set outside any group or scroll view, it also
    // makes the whole screen, as seen through the matrix, the outermost clip.
    void SetMatrix(const Mat3& m);
    // Rotates everything drawn after this by `degrees` (clockwise on screen) about `pivot`, a
    // point in the current GUI coordinates.
    void RotateAroundPivot(float degrees, Vec2 pivot);

    void Label(const Rect& r, std::string_view text) { Label(r, text, skin.label); }
    void Label(const Rect& r, std::string_view text, const GuiStyle& style);
    void Box(const Rect& r, std::string_view text) { Box(r, text, skin.box); }
    void Box(const Rect& r, std::string_view text, const GuiStyle& style);
    // A box with its caption for a control whose presses its caller reads itself (the touch
    // layer's buttons, hit from the fingers); recorded as a button.
    void TapTarget(const Rect& r, std::string_view text, const GuiStyle& style);
    // True in the frame the mouse button is released over the button it was pressed on.
    bool Button(const Rect& r, std::string_view text) { return Button(r, text, skin.button); }
    bool Button(const Rect& r, std::string_view text, const GuiStyle& style);
    // The value, flipped in the frame it is clicked.
    bool Toggle(const Rect& r, bool value, std::string_view text) {
        return Toggle(r, value, text, skin.toggle);
    }
    bool Toggle(const Rect& r, bool value, std::string_view text, const GuiStyle& style);
    // The value between `left` and `right` (either may be the larger), following the mouse while
    // the slider is held; a press on the track jumps there.
    float HorizontalSlider(const Rect& r, float value, float left, float right) {
        return HorizontalSlider(r, value, left, right, skin.slider, skin.sliderThumb);
    }
    float HorizontalSlider(const Rect& r, float value, float left, float right, const GuiStyle& track,
                           const GuiStyle& thumb);
    // The text after this frame's editing. maxLength counts code points; 0 or less means no
    // limit (longer text given in is kept, only insertions stop).
    std::string TextField(const Rect& r, std::string_view text, int maxLength = 0) {
        return TextField(r, text, maxLength, skin.textField);
    }
    std::string TextField(const Rect& r, std::string_view text, int maxLength, const GuiStyle& style);

    // A clipped window of `position` onto `content` (in the view's own coordinates), scrolled by
    // `scroll` pixels; returns the scroll after the wheel and the scroll bars. A bar is shown at
    // the right when the content is taller than the view and at the bottom when it is wider; the
    // wheel scrolls vertically, or sideways when only that is possible. Widgets up to
    // EndScrollView are placed in content coordinates.
    Vec2 BeginScrollView(const Rect& position, Vec2 scroll, const Rect& content);
    void EndScrollView();
    // Clips to `r` and makes its top left the origin until EndGroup.
    void BeginGroup(const Rect& r);
    void EndGroup();

    // The texture stretched over `r` (uv in 0..1, v = 0 at the top), tinted with `color`.
    void DrawTexture(const Rect& r, const GuiTexture& texture, const Rect& uv = Rect(0, 0, 1, 1));
    // A solid rectangle of `c` times `color`.
    void Fill(const Rect& r, Color c);

    // The size `text` takes in `style` without wrapping, padding included.
    Vec2 CalcSize(const GuiStyle& style, std::string_view text);
    // The height `text` takes in `style` at `width` (wrapping when the style wraps), padding included.
    float CalcHeight(const GuiStyle& style, std::string_view text, float width);

    // Keys that went down this frame, in order; empty once consumed.
    const std::vector<int>& KeysDown() const;
    // Takes this frame's key presses and typed text away from every widget drawn after the call
    // in this GUI pass (a key being captured for a binding must not also edit a field).
    void ConsumeKeys() { keysConsumed = true; }
    bool KeyDown(int key) const;
    // The mouse in the current GUI coordinates (group, scroll view and matrix undone).
    Vec2 MousePosition() const;
    // A text field has the keyboard (hotkeys should stand aside; the platform may show an IME).
    bool EditingText() const { return focusId != 0; }
    // The mouse is over an interactive widget (as of the last frame).
    bool MouseOverWidget() const { return hotId != 0; }
    void ClearFocus() { focusId = 0; }

    // Focus navigation, for menus driven by the keyboard or a game controller: the arrow keys, Tab
    // (Shift+Tab back), the d-pad and the left stick move a visible focus between the buttons,
    // toggles, sliders and text fields drawn in the pass, to the nearest one in that direction
    // (Tab: the next one drawn); Enter or the pad's A activates it as a click would (a focused
    // slider moves with left and right instead). A screen that wants it calls EnableNavigation in
    // each GUI pass; it takes effect from the next frame and lapses in the first frame nobody asks
    // for it (a battle never does: its arrow keys drive). While a text field has the keyboard its
    // arrow keys and Tab stay its own. A mouse press hides the focus until the next navigation.
    void EnableNavigation() { navWanted = true; }
    bool NavigationOn() const { return navOn; }
    // The focused widget's rectangle on the screen, if a focus is shown.
    bool NavFocusRect(Rect& out) const;

    // Null (with one error logged) when no font could be loaded.
    FontLibrary* Fonts();
    const GuiDrawList& DrawList() const { return drawList; }

    void BeforeGui() override;
    void AfterGui() override;
    void DrawOverlay() override;
    // The GL backend is made anew in the new context; the glyph atlas and the textures are
    // uploaded again from their CPU pixels.
    void GpuContextLost() override;
    // Drops the glyph cache (rebuilt as text is drawn).
    void LowMemory() override;
    // What the last GUI pass drew on, for tests: false until a backend exists.
    bool HasBackend() const { return backend != nullptr; }

private:
    enum class Kind : uint8_t { Button, Toggle, Slider, TextField, ScrollView, ScrollThumb, ScrollThumbH };
    struct Scope {
        Rect clip;    // GUI space before the matrix
        Vec2 offset;  // added to widget rectangles
        uint64_t parentHash = 0;
    };
    struct TextFieldState {
        TextEditor editor;
        float scroll = 0;  // pixels the text is moved left
        bool placeFromMouse = false;
        Vec2 clickLocal{0};
    };

    uint64_t MakeId(Kind kind, const Rect& r);
    Rect Absolute(const Rect& r) const;
    const Scope& Top() const { return scopes.back(); }
    // Registers the widget as under the mouse when it is; true then.
    bool Hover(uint64_t id, Kind kind, const Rect& abs);
    // Registers the widget as a navigation stop; true when it holds the focus and was activated
    // this frame.
    bool NavStop(uint64_t id, const Rect& abs);
    bool NavFocused(uint64_t id) const { return navOn && navFocus != 0 && navFocus == id; }
    void ReadNavigation(const Input& in);
    void MoveNavigation();
    Vec2 LocalMouse() const;
    // The touch that acts as the mouse this frame, or null: the one that already was, else a
    // finger that has just landed.
    const Touch* PointerFinger(const Input& in);

    // Returns the state look to draw, by enabled, active and hot.
    const GuiStyleState& StateFor(const GuiStyle& style, uint64_t id, bool on = false) const;
    void DrawBackground(const Rect& abs, const GuiStyle& style, const GuiStyleState& state);
    void DrawText(const Rect& abs, std::string_view text, const GuiStyle& style, const GuiStyleState& state);
    void DrawLayout(const Rect& content, const GuiStyle& style, uint32_t textColor, float xShift,
                    const Rect& clip);
    void FillAbs(const Rect& abs, uint32_t packed);
    // The layout settings of `style` at the matrix's scale (text is set at the size it shows on
    // screen, so it stays sharp); sets textScale.
    TextSettings Settings(const GuiStyle& style);
    // A length or position rounded to whole screen pixels.
    float Snap(float v) const { return std::round(v * textScale) / textScale; }
    void Note(Record::Kind kind, const Rect& abs, std::string_view text);
    Rect ToScreen(const Rect& gui) const;
    uint32_t Tinted(Color c, const Color& tint) const;

    // One scroll bar along `track`; returns the scroll after a drag or a press on it.
    float ScrollBar(const Rect& track, bool vertical, float scroll, float maxScroll, float viewLength,
                    float contentLength, uint64_t id);
    void PushScope(const Rect& clip, Vec2 offset, uint64_t id);
    float LineLeft(const Rect& content, const GuiStyle& style, float lineWidth, float xShift) const;
    float TextTop(const Rect& content, const GuiStyle& style) const;

    GuiDrawList drawList;
    TextLayout layout;
    float textScale = 1;  // screen pixels per GUI pixel of the text being laid out
    float scale = 1;
    Rect lastInk;         // glyph bounds of the last DrawLayout, GUI space
    std::vector<Record> records;
    std::unique_ptr<FontLibrary> fonts;
    bool fontsTried = false;
    std::unique_ptr<GuiGlBackend> backend;
    bool backendFailed = false;

    Mat3 matrix{1.0f}, inverse{1.0f};
    std::vector<Scope> scopes;

    // This frame's input, in GUI pixels (top-left origin, before the matrix).
    Vec2 mouse{-1e6f};
    bool held = false, pressed = false, released = false, releaseDeferred = false;
    float wheel = 0;
    // Touch: the finger acting as the mouse (-1 for none), its movement this frame, and the
    // scroll view it may be dragging.
    int fingerId = -1;
    Vec2 fingerDelta{0};
    uint64_t dragViewId = 0;
    Vec2 dragStart{0};
    bool dragging = false;

    // Widget identities: hashes of kind, rectangle and scope, made unique in a frame by counting
    // repeats in a small table stamped with the frame number.
    struct IdSlot {
        uint64_t hash = 0;
        uint32_t stamp = 0, repeats = 0;
    };
    std::vector<IdSlot> idTable;
    uint32_t frameStamp = 0;
    uint64_t scopeHash = 0;

    uint64_t hotId = 0, activeId = 0, focusId = 0, wheelTargetId = 0;
    uint64_t candidateId = 0, wheelCandidateId = 0;
    Kind candidateKind = Kind::Button;
    Vec2 candidateLocal{0};  // the mouse relative to the candidate's top left
    float candidateGrab = 0;
    bool focusSeen = false, activeSeen = false;
    bool keysConsumed = false;
    bool drawing = true;  // this pass builds the draw list
    TextFieldState field;
    float thumbGrab = 0;

    // Focus navigation (see EnableNavigation).
    enum class NavMove : uint8_t { None, Up, Down, Left, Right, Next, Previous };
    struct NavItem {
        uint64_t id;
        Rect screen;  // bounding box on the screen, after the matrix
    };
    std::vector<NavItem> navItems;
    bool navWanted = false, navOn = false;
    uint64_t navFocus = 0;
    Rect navFocusScreen;
    bool navFocusSeen = false;
    NavMove navMove = NavMove::None;
    bool navActivate = false;
    Vec2 navStickLast{0};  // scroll thumb: where in the thumb the mouse took it, pixels
};

// Draws in scaled GUI pixels (Gui::Scale) until it goes out of scope; the matrix before it is
// then restored. Size() is the screen in those pixels.
class ScaledGui {
public:
    explicit ScaledGui(Gui& gui);
    ~ScaledGui();
    ScaledGui(const ScaledGui&) = delete;
    ScaledGui& operator=(const ScaledGui&) = delete;
    Vec2 Size() const { return gui.ScaledSize(); }

private:
    Gui& gui;
    Mat3 before;
};

}  // namespace eng
