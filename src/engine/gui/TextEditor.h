#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Single-line editing of a UTF-8 string by code points: the caret and one frame's edits.
class TextEditor {
public:
    uint32_t caret = 0;  // code points from the start

    // Inserts `typed` at the caret (control characters dropped; nothing beyond maxLength code
    // points when maxLength > 0), then applies `keys` in order: Backspace, Delete, the left and
    // right arrows, Home, End. Returns true on Enter, keypad Enter or Escape, which end editing
    // (keys after them are left alone).
    bool Apply(std::string& text, std::string_view typed, const std::vector<int>& keys, int maxLength);
};

}  // namespace eng
