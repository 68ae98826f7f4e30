#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/math/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace eng {

// Surface settings for a renderer. A material is a value: copying one gives an independent
// material (the game makes one per part from a shared base). Properties are also reachable by the
// names the game's materials use: "_Color" and "_EmissionColor" (colours), "_Glossiness" and
// "_Metallic" (floats), "_MainTex" (texture), keyword "_EMISSION" (emission on).
class Material {
public:
    // The lit shader.
    Material();
    explicit Material(const Shader& shader);
    // A shader by name; an unknown name falls back to the lit shader with one log line.
    explicit Material(std::string_view shaderName);

    // Free name of the material (imported models carry one); empty for the game's own.
    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }

    const Shader& GetShader() const { return *shader; }
    void SetShader(const Shader& s) { shader = &s; }

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    // Unknown names are logged once and ignored (reads give opaque black).
    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    const std::shared_ptr<Texture2D>& MainTexture() const { return mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture2D> t) { mainTexture = std::move(t); }

    // Glossiness in 0..1: 0 is matte, 1 a tight bright highlight.
    float Glossiness() const { return glossiness; }
    void SetGlossiness(float g) { glossiness = math::Clamp01(g); }

    // The emitted colour the renderer adds: "_EmissionColor" while "_EMISSION" is on, else black.
    Color EffectiveEmission() const;
    // The colour of an unlit strip (line, trail) drawn with this material: the emission while it
    // is on and not black, else the main colour; alpha from the main colour.
    Color GlowTint() const;
    // Drawn with blending after the opaque surfaces when the main colour's alpha is below 1.
    bool Transparent() const { return color.a < 0.999f; }

private:
    const Shader* shader;
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};
    float glossiness = 0.5f;
    float metallic = 0;
    std::shared_ptr<Texture2D> mainTexture;
    std::set<std::string, std::less<>> keywords;
    bool emissionOn = false;  // "_EMISSION" is among the keywords
    std::string name;
};

}  // namespace eng
