/*
 * Applies one frame of input to a string: typed characters first, then the editing keys. The caret
 * and the running length count code points, and are turned into byte offsets only when the string
 * is changed, so a multi-byte character is never split.
 */
#include "engine/gui/TextEditor.h"

#include <algorithm>

#include "engine/gui/Utf8.h"
#include "engine/input/Input.h"

namespace eng {

bool TextEditor::Apply(std::string& text, std::string_view typed, const std::vector<int>& keys,
                       int maxLength) {
    size_t count = utf8::CountCodePoints(text);
    // The caret persists between calls, and the text may have become shorter since.
    caret = std::min<uint32_t>(caret, static_cast<uint32_t>(count));
    std::string encoded;
    for (size_t pos = 0; pos < typed.size();) {
        const char32_t cp = utf8::Decode(typed, pos);
        // Decode has already advanced pos, so skipping a character cannot stall the loop.
        if (cp < 0x20 || cp == 0x7F) continue;
        if (maxLength > 0 && count >= static_cast<size_t>(maxLength)) break;
        encoded.clear();
        utf8::Append(encoded, cp);
        text.insert(utf8::ByteOffset(text, caret), encoded);
        ++caret;
        ++count;
    }
    const auto eraseAt = [&](uint32_t index) {
        const size_t from = utf8::ByteOffset(text, index);
        text.erase(from, utf8::ByteOffset(text, index + 1) - from);
        --count;
    };
    for (int key : keys) {
        if (key == Key::Backspace && caret > 0) {
            // Steps back first, so the character before the caret is the one removed.
            eraseAt(--caret);
        } else if (key == Key::Delete && caret < count) {
            eraseAt(caret);
        } else if (key == Key::LeftArrow && caret > 0) {
            --caret;
        } else if (key == Key::RightArrow && caret < count) {
            ++caret;
        } else if (key == Key::Home) {
            caret = 0;
        } else if (key == Key::End) {
            caret = static_cast<uint32_t>(count);
        } else if (key == Key::Return || key == Key::KeypadEnter || key == Key::Escape) {
            return true;
        }
    }
    return false;
}

}  // namespace eng
