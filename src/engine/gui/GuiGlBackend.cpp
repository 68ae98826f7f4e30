/*
 * Turns a finished GUI draw list into GL calls: vertices and indices are streamed into one pair of
 * buffers, then each command that has indices becomes one indexed draw with its own texture and
 * scissor setting. Textures are created and refreshed while the commands are walked, by comparing
 * the version stored beside each GL name with the source's. Construction and drawing are both
 * bracketed by SavedState, so a GL setting newly changed in between must be added to Save and
 * Restore as well. The counter that Draw advances dates the use of user textures, and Evict
 * deletes those left idle.
 */
#include "engine/gui/GuiGlBackend.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "engine/gui/GlyphAtlas.h"
#include "engine/gui/GuiDrawList.h"
#include "engine/gui/GuiTexture.h"

namespace eng {

namespace {

// Maps GUI pixels to clip space and flips y: on a 1280 by 720 screen (0, 0) becomes (-1, 1) and
// (1280, 720) becomes (1, -1). The #version directive must stay directly after the opening
// parenthesis, because GLSL ES 3.00 accepts it only at the very start of the source.
constexpr const char* kVertexShader = R"(#version 300 es
uniform vec2 uScreen;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform int uCoverage;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    outColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// Applies to the texture bound on the active unit. These textures have a single level, and GL's
// default minifying filter expects mipmaps, so without this they would be incomplete and not
// sample properly.
void SetSampling(GLenum filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The GL state Draw touches, captured before and restored after.
struct SavedState {
    GLint program, vao, arrayBuffer, activeTexture, texture, sampler, viewport[4], scissorBox[4];
    GLint unpackAlignment, unpackRowLength, unpackBuffer;
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEqRgb, blendEqAlpha;
    GLboolean blend, depthTest, scissorTest, stencilTest, cullFace, depthMask;

    void Save() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // Texture and sampler bindings belong to a unit, so unit 0 is selected before they are
        // read, and only after the caller's active unit has been recorded. Unit 0 stays active
        // when Save returns.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength);
        glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
        blend = glIsEnabled(GL_BLEND);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        stencilTest = glIsEnabled(GL_STENCIL_TEST);
        cullFace = glIsEnabled(GL_CULL_FACE);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    }

    static void Enable(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }

    void Restore() const {
        glUseProgram(program);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
        // Must come before glActiveTexture: the saved binding belongs to unit 0, which is still
        // active here.
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindSampler(0, sampler);
        glActiveTexture(activeTexture);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer);
        glBlendFuncSeparate(blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha);
        glBlendEquationSeparate(blendEqRgb, blendEqAlpha);
        Enable(GL_BLEND, blend);
        Enable(GL_DEPTH_TEST, depthTest);
        Enable(GL_SCISSOR_TEST, scissorTest);
        Enable(GL_STENCIL_TEST, stencilTest);
        Enable(GL_CULL_FACE, cullFace);
        glDepthMask(depthMask);
    }
};

}  // namespace

GuiGlBackend::GuiGlBackend() {
    SavedState saved;
    saved.Save();
    Create();
    saved.Restore();
}

void GuiGlBackend::Create() {
    // On failure this returns before any buffer or texture is generated, so their names stay 0 and
    // the destructor skips them.
    if (!shader.Build(kVertexShader, kFragmentShader, error)) {
        error = "GUI shader: " + error;
        return;
    }
    uScreen = shader.Uniform("uScreen");
    uTexture = shader.Uniform("uTexture");
    uCoverage = shader.Uniform("uCoverage");

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    // The vertex array records the index buffer binding and, through glVertexAttribPointer, the
    // array buffer bound at that moment. Both buffers are therefore bound after it and before the
    // pointers are set; Draw then needs only the vertex array to get the layout and the index
    // buffer.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GuiVertex),
                          reinterpret_cast<void*>(offsetof(GuiVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GuiVertex),
                          reinterpret_cast<void*>(offsetof(GuiVertex, u)));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GuiVertex),
                          reinterpret_cast<void*>(offsetof(GuiVertex, color)));

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    SetSampling(GL_NEAREST);
}

void GuiGlBackend::Abandon() {
    atlasPages.clear();
    userTextures.clear();
    white = ebo = vbo = vao = 0;
    shader.Abandon();
}

GuiGlBackend::~GuiGlBackend() {
    // A page entry that was never drawn still has name 0, which glDeleteTextures ignores.
    for (CachedTexture& t : atlasPages) glDeleteTextures(1, &t.name);
    for (auto& [id, t] : userTextures) glDeleteTextures(1, &t.name);
    if (white) glDeleteTextures(1, &white);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

uint32_t GuiGlBackend::AtlasTexture(const GlyphAtlas* atlas, int page) {
    if (!atlas || page >= atlas->PageCount()) return white;
    // Pages can be asked for in any order, so the vector grows to reach this one and the gaps keep
    // name 0. The reference below is taken after the resize, which may move the entries.
    if (static_cast<int>(atlasPages.size()) <= page) atlasPages.resize(page + 1);
    CachedTexture& t = atlasPages[page];
    if (!t.name) {
        glGenTextures(1, &t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        SetSampling(GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kPageSize, GlyphAtlas::kPageSize, 0, GL_RED,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    if (t.version != atlas->PageVersion(page)) {
        glBindTexture(GL_TEXTURE_2D, t.name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kPageSize, GlyphAtlas::kPageSize, GL_RED,
                        GL_UNSIGNED_BYTE, atlas->PagePixels(page));
        t.version = atlas->PageVersion(page);
    }
    return t.name;
}

uint32_t GuiGlBackend::UserTexture(const GuiTexture& tex) {
    // An external name bypasses the cache, so it is neither evicted nor deleted here and keeps the
    // filtering its owner gave it.
    if (tex.ExternalGlTexture()) return tex.ExternalGlTexture();
    CachedTexture& t = userTextures[tex.Id()];
    t.lastFrame = frame;
    if (!t.name) {
        glGenTextures(1, &t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        SetSampling(GL_LINEAR);
    }
    // A new entry has version 0 while a GuiTexture starts at 1, so the first use uploads. The
    // storage is specified anew each time because CopyBottomUp can change the size.
    if (t.version != tex.Version()) {
        glBindTexture(GL_TEXTURE_2D, t.name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.Width(), tex.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex.Pixels().data());
        t.version = tex.Version();
    }
    return t.name;
}

void GuiGlBackend::Evict() {
    // A texture not drawn for a few seconds is probably gone; upload it again if it comes back.
    constexpr uint64_t kUnusedFrames = 600;
    for (auto it = userTextures.begin(); it != userTextures.end();) {
        // Draw calls this on every 120th frame, so a texture goes 601 to 720 frames after its last
        // use. One last drawn in frame 130 survives the check at 720 (590 idle) and is deleted at
        // 840 (710 idle).
        if (frame - it->second.lastFrame > kUnusedFrames) {
            glDeleteTextures(1, &it->second.name);
            it = userTextures.erase(it);
        } else {
            ++it;
        }
    }
}

void GuiGlBackend::Draw(const GuiDrawList& list, const GlyphAtlas* atlas, Vec2 guiSize) {
    if (!Ok() || list.Commands().empty() || guiSize.x <= 0 || guiSize.y <= 0) return;
    ++frame;
    SavedState saved;
    saved.Save();

    // The GUI covers the whole drawable, whatever viewport the last camera left.
    glViewport(0, 0, static_cast<GLsizei>(guiSize.x), static_cast<GLsizei>(guiSize.y));

    glUseProgram(shader.Id());
    glBindVertexArray(vao);
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    // Alpha has its own factors so that an opaque target stays opaque: drawing alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA as the source factor would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The command loop may upload textures from CPU memory; with an unpack buffer bound, GL would
    // read those pointers as offsets into it.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glUniform2f(uScreen, guiSize.x, guiSize.y);
    glUniform1i(uTexture, 0);

    const size_t vBytes = list.Vertices().size() * sizeof(GuiVertex),
                 iBytes = list.Indices().size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Doubling the need avoids reallocating for small growth: 100 quads are 400 vertices of 20
    // bytes, so 8000 bytes reserve 16000, enough for 200 quads.
    if (vBytes > vboBytes) {
        vboBytes = vBytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), list.Vertices().data());
    if (iBytes > eboBytes) {
        eboBytes = iBytes * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), list.Indices().data());

    for (const GuiDrawCommand& c : list.Commands()) {
        if (c.indexCount == 0) continue;
        // Without an atlas the white texture is drawn in plain mode and leaves the vertex colour
        // as it is. A page number past the atlas's end also gets white, and there a coverage of 1
        // has the same effect.
        const bool coverage = c.texture == nullptr && atlas != nullptr;
        glBindTexture(GL_TEXTURE_2D, c.texture ? UserTexture(*c.texture) : AtlasTexture(atlas, c.atlasPage));
        glUniform1i(uCoverage, coverage ? 1 : 0);
        if (c.scissored) {
            glEnable(GL_SCISSOR_TEST);
            // GL measures the scissor from the bottom edge: on a 720-pixel-high screen, a
            // rectangle at y 100 with height 50 ends at 150, so its lower edge is at 570.
            const float bottom = guiSize.y - c.scissor.Bottom();
            glScissor(static_cast<GLint>(c.scissor.x), static_cast<GLint>(bottom),
                      static_cast<GLsizei>(c.scissor.width + 0.5f),
                      static_cast<GLsizei>(c.scissor.height + 0.5f));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The last argument is a byte offset into the bound index buffer: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
    }
    if (frame % 120 == 0) Evict();
    saved.Restore();
}

}  // namespace eng
