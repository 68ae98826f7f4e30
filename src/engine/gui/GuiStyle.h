#pragma once

#include "engine/gui/Rect.h"
#include "engine/math/Math.h"

namespace eng {

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Overflow lets text run past its rectangle; Clip cuts it at the padded content rectangle.
enum class TextClipping { Overflow, Clip };

// The look of a widget in one interaction state. A background with alpha 0 is not drawn; a
// border is drawn `borderWidth` pixels wide inside the rectangle when its alpha is above 0.
struct GuiStyleState {
    Color background{0, 0, 0, 0};
    Color border{0, 0, 0, 0};
    Color textColor{1, 1, 1, 1};
};

// How a widget draws its rectangle and its text. Copy a skin style and change fields to make a
// variant (e.g. a 26 px bold white label).
struct GuiStyle {
    int fontSize = 14;  // pixels per em
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    // Tags <b>, <i>, <color=#rrggbb[aa]> (or a few colour names), <size=n> and their closing tags
    // change the text's look; off, the tags are shown as typed.
    bool richText = true;
    TextClipping clipping = TextClipping::Overflow;
    RectOffset padding;
    float borderWidth = 1;
    // When above 0, the width a part uses in pixels (a slider's thumb, a scroll bar).
    float fixedWidth = 0;
    // When its alpha is above 0, the text is first drawn in this colour one pixel down and to the
    // right: light text over the open world (the sky, fog, a white model) keeps a dark edge.
    Color shadow{0, 0, 0, 0};

    GuiStyleState normal, hover, active, disabled;

    // Sets the text colour of every state.
    void SetTextColor(Color c) {
        normal.textColor = hover.textColor = active.textColor = disabled.textColor = c;
    }
};

// The default looks: flat dark panels with light text.
struct GuiSkin {
    GuiStyle label, button, box, textField, toggle, slider, sliderThumb, scrollbar, scrollbarThumb;

    static GuiSkin Default();
};

}  // namespace eng
