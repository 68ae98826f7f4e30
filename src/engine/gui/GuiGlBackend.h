#pragma once

#include "engine/render/gl/GlProgram.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

class GuiDrawList;
class GlyphAtlas;

// Draws a GUI draw list with OpenGL ES 3.0: its own shader, buffers and textures. Create, use
// and destroy it with the same GL context current. Draw saves the GL state it changes and puts it
// back, so the 3D renderer and the GUI cannot disturb each other.
class GuiGlBackend {
public:
    GuiGlBackend();
    ~GuiGlBackend();
    GuiGlBackend(const GuiGlBackend&) = delete;
    GuiGlBackend& operator=(const GuiGlBackend&) = delete;

    bool Ok() const { return shader.Id() != 0; }
    const std::string& Error() const { return error; }

    // `guiSize` is the GUI's screen size, which is the drawable's size in pixels (Input::ScreenSize).
    // Without an atlas (no fonts) fills still draw, from a white texture of the backend's own.
    void Draw(const GuiDrawList& list, const GlyphAtlas* atlas, Vec2 guiSize);
    // The GL context is gone: forget every GL name without deleting it, so that destroying the
    // backend makes no GL call.
    void Abandon();

private:
    struct CachedTexture {
        uint32_t name = 0;
        uint64_t version = 0;
        uint64_t lastFrame = 0;
    };
    void Create();
    uint32_t AtlasTexture(const GlyphAtlas* atlas, int page);
    uint32_t UserTexture(const class GuiTexture& t);
    void Evict();

    gl::GlProgram shader;
    uint32_t vao = 0, vbo = 0, ebo = 0, white = 0;
    int uScreen = -1, uTexture = -1, uCoverage = -1;
    std::vector<CachedTexture> atlasPages;
    std::unordered_map<uint64_t, CachedTexture> userTextures;
    uint64_t frame = 0;
    size_t vboBytes = 0, eboBytes = 0;
    std::string error;
};

}  // namespace eng
