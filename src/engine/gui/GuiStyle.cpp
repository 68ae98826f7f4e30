/*
 * Builds the default skin by filling in one style after another, many of them starting as a copy
 * of an earlier one. The order therefore matters: a style has to be complete before another copies
 * it or borrows its colours, and a change to button, label, textField or slider also reaches the
 * styles derived from it unless they override that field.
 */
#include "engine/gui/GuiStyle.h"

namespace eng {

namespace {

// The braces fill GuiStyleState by position, so the arguments must keep the order in which it
// declares its fields.
GuiStyleState State(Color background, Color border, Color text) {
    return {background, border, text};
}

}  // namespace

GuiSkin GuiSkin::Default() {
    const Color text(0.92f, 0.92f, 0.92f), dimText(0.55f, 0.55f, 0.55f);
    GuiSkin s;

    s.label.normal = s.label.hover = s.label.active = State({0, 0, 0, 0}, {0, 0, 0, 0}, text);
    s.label.disabled = State({0, 0, 0, 0}, {0, 0, 0, 0}, dimText);
    s.label.wordWrap = true;

    s.button.alignment = TextAnchor::MiddleCenter;
    s.button.clipping = TextClipping::Clip;
    // The order is left, right, top, bottom: a 100 by 24 button keeps 88 by 18 for its text.
    s.button.padding = {6, 6, 3, 3};
    s.button.normal = State({0.22f, 0.24f, 0.26f, 0.92f}, {0.42f, 0.45f, 0.48f, 1}, text);
    s.button.hover = State({0.30f, 0.33f, 0.36f, 0.95f}, {0.62f, 0.66f, 0.70f, 1}, Color(1, 1, 1));
    s.button.active = State({0.14f, 0.15f, 0.17f, 0.95f}, {0.75f, 0.78f, 0.82f, 1}, Color(1, 1, 1));
    s.button.disabled = State({0.18f, 0.18f, 0.18f, 0.6f}, {0.28f, 0.28f, 0.28f, 0.8f}, dimText);

    // Clipping and the other fields not set below carry over from the button.
    s.box = s.button;
    s.box.alignment = TextAnchor::UpperCenter;
    s.box.padding = {4, 4, 4, 4};
    s.box.normal = s.box.hover = s.box.active =
        State({0.06f, 0.07f, 0.08f, 0.72f}, {0.30f, 0.32f, 0.34f, 0.9f}, text);
    s.box.disabled = State({0.06f, 0.07f, 0.08f, 0.45f}, {0.2f, 0.2f, 0.2f, 0.6f}, dimText);

    s.textField.alignment = TextAnchor::MiddleLeft;
    s.textField.clipping = TextClipping::Clip;
    // Text being edited shows its tags as typed, so what is visible matches the string the caret
    // moves through.
    s.textField.richText = false;
    s.textField.padding = {4, 4, 2, 2};
    s.textField.normal = State({0.08f, 0.09f, 0.10f, 0.95f}, {0.40f, 0.42f, 0.45f, 1}, text);
    s.textField.hover = State({0.10f, 0.11f, 0.12f, 0.95f}, {0.60f, 0.63f, 0.67f, 1}, text);
    s.textField.active = State({0.04f, 0.05f, 0.06f, 1}, {0.85f, 0.75f, 0.35f, 1}, Color(1, 1, 1));
    s.textField.disabled = State({0.08f, 0.08f, 0.08f, 0.6f}, {0.25f, 0.25f, 0.25f, 0.8f}, dimText);

    s.toggle = s.label;
    s.toggle.alignment = TextAnchor::MiddleLeft;
    s.toggle.wordWrap = false;
    s.toggle.padding = {22, 0, 0, 0};  // room for the check box
    // Only background and border are taken from the text field, state by state; the text colours
    // stay those of the label, including the dim one when disabled.
    s.toggle.normal.background = s.textField.normal.background;
    s.toggle.normal.border = s.textField.normal.border;
    s.toggle.hover.background = s.textField.hover.background;
    s.toggle.hover.border = s.textField.hover.border;
    s.toggle.active.background = s.textField.active.background;
    s.toggle.active.border = s.textField.active.border;
    s.toggle.disabled.background = s.textField.disabled.background;
    s.toggle.disabled.border = s.textField.disabled.border;

    s.slider.normal = s.slider.hover = s.slider.active =
        State({0.10f, 0.11f, 0.12f, 0.9f}, {0.35f, 0.37f, 0.40f, 1}, text);
    s.slider.disabled = State({0.10f, 0.10f, 0.10f, 0.5f}, {0.25f, 0.25f, 0.25f, 0.7f}, dimText);
    // Thumbs are pale on their dark tracks, so that where a list or a value stands reads at a
    // glance; brighter under the mouse and while dragged.
    s.sliderThumb = s.button;
    s.sliderThumb.fixedWidth = 12;
    s.sliderThumb.normal = State({0.60f, 0.64f, 0.68f, 1}, {0.82f, 0.85f, 0.88f, 1}, text);
    s.sliderThumb.hover = State({0.74f, 0.78f, 0.82f, 1}, {0.92f, 0.94f, 0.96f, 1}, Color(1, 1, 1));
    s.sliderThumb.active = State({0.88f, 0.90f, 0.93f, 1}, {1, 1, 1, 1}, Color(1, 1, 1));
    s.sliderThumb.disabled = State({0.34f, 0.35f, 0.36f, 0.8f}, {0.40f, 0.40f, 0.40f, 0.8f}, dimText);

    s.scrollbar = s.slider;
    s.scrollbar.fixedWidth = 12;
    s.scrollbarThumb = s.sliderThumb;
    // Undoes the 12 copied from the slider's thumb; 0 means no fixed width.
    s.scrollbarThumb.fixedWidth = 0;
    return s;
}

}  // namespace eng
