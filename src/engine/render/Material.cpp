/*
 * Stores surface settings and maps property names onto typed fields, so named and direct access
 * share the same values. Names that match no field go to UnknownProperty and change nothing.
 * Emission needs both a colour and its keyword: EffectiveEmission combines them, and GlowTint
 * builds on that result.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr std::string_view kColor = "_Color";
constexpr std::string_view kEmissionColor = "_EmissionColor";
constexpr std::string_view kGlossiness = "_Glossiness";
constexpr std::string_view kMetallic = "_Metallic";
constexpr std::string_view kEmissionKeyword = "_EMISSION";

void UnknownProperty(std::string_view property) {
    Log::WarnOnce(fmt::format("material property {}", property), "material has no property '{}'", property);
}

}  // namespace

Material::Material() : shader(&Shader::Lit()) {}

Material::Material(const Shader& s) : shader(&s) {}

Material::Material(std::string_view shaderName) : shader(Shader::Find(shaderName)) {
    // GetShader dereferences the pointer unchecked, so no constructor may leave it null.
    if (!shader) {
        Log::Warn("no shader named '{}'; using Lit", shaderName);
        shader = &Shader::Lit();
    }
}

bool Material::HasProperty(std::string_view p) const {
    // "_MainTex" counts as present here, yet the colour and float accessors reject it; it is
    // reached through MainTexture.
    return p == kColor || p == kEmissionColor || p == kGlossiness || p == kMetallic || p == "_MainTex";
}

void Material::SetColor(std::string_view property, Color c) {
    if (property == kColor)
        color = c;
    else if (property == kEmissionColor)
        emission = c;
    else
        UnknownProperty(property);
}

Color Material::GetColor(std::string_view property) const {
    if (property == kColor) return color;
    if (property == kEmissionColor) return emission;
    UnknownProperty(property);
    return Color(0, 0, 0, 1);
}

void Material::SetFloat(std::string_view property, float v) {
    // Goes through the setter for its clamp: 1.5 is stored as 1.
    if (property == kGlossiness)
        SetGlossiness(v);
    else if (property == kMetallic)
        metallic = math::Clamp01(v);
    else
        UnknownProperty(property);
}

float Material::GetFloat(std::string_view property) const {
    if (property == kGlossiness) return glossiness;
    if (property == kMetallic) return metallic;
    UnknownProperty(property);
    return 0;
}

void Material::EnableKeyword(std::string_view keyword) {
    keywords.emplace(keyword);
    // The flag mirrors the set, so both must change together here and in DisableKeyword;
    // EffectiveEmission reads only the flag.
    if (keyword == kEmissionKeyword) emissionOn = true;
}

void Material::DisableKeyword(std::string_view keyword) {
    // The transparent comparator lets find take a string_view without building a string; erasing
    // by iterator keeps that benefit.
    if (auto it = keywords.find(keyword); it != keywords.end()) keywords.erase(it);
    if (keyword == kEmissionKeyword) emissionOn = false;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords.contains(keyword);
}

Color Material::EffectiveEmission() const {
    return emissionOn ? emission : Color(0, 0, 0, 1);
}

Color Material::GlowTint() const {
    const Color e = EffectiveEmission();
    // Alpha stays the main colour's: emission (0, 0.5, 0) with main alpha 0.3 gives (0, 0.5, 0,
    // 0.3).
    if (e.r + e.g + e.b > 0) return Color(e.r, e.g, e.b, color.a);
    return color;
}

}  // namespace eng
