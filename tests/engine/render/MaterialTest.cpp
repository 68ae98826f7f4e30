/*
 * Checks how a material picks its shader, keeps named properties and derives emission and
 * transparency from them. Values go in by property name and come back through the typed getters,
 * so the two must keep meaning the same slot. The log tests open a LogCapture before they make a
 * material, as the constructor itself may warn.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace eng {
namespace {

TEST(MaterialTest, NamedPropertiesAndTheEmissionKeyword) {
    Material m("Standard");
    EXPECT_EQ(&m.GetShader(), &Shader::Lit());
    m.SetColor("_Color", Color(1, 0.5f, 0.12f, 1));
    m.SetColor("_EmissionColor", Color(2.5f, 1.25f, 0.3f, 2.5f));
    m.SetFloat("_Glossiness", 0.8f);
    EXPECT_EQ(m.GetColor(), Color(1, 0.5f, 0.12f, 1));
    EXPECT_FLOAT_EQ(m.Glossiness(), 0.8f);
    // Emission shows only with its keyword on.
    EXPECT_EQ(m.EffectiveEmission(), Color(0, 0, 0, 1));
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.EffectiveEmission(), Color(2.5f, 1.25f, 0.3f, 2.5f));
    // A copy is independent.
    Material copy = m;
    copy.SetColor(Color(0, 0, 1, 1));
    copy.DisableKeyword("_EMISSION");
    EXPECT_EQ(m.GetColor(), Color(1, 0.5f, 0.12f, 1));
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(copy.EffectiveEmission(), Color(0, 0, 0, 1));
}

TEST(MaterialTest, UnknownShaderFallsBackToLitWithOneLogLine) {
    LogCapture log;
    Material m("Custom/Toon");
    EXPECT_EQ(&m.GetShader(), &Shader::Lit());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Custom/Toon"));
    // A known name must add no warning, so the count stays at the 1 from Custom/Toon.
    EXPECT_EQ(&Material("Unlit").GetShader(), &Shader::Unlit());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(MaterialTest, UnknownPropertyIsIgnoredAndTransparencyFollowsAlpha) {
    LogCapture log;
    Material m;
    m.SetColor("_RimColor", Color(1, 0, 0, 1));
    EXPECT_EQ(m.GetColor(), Color(1, 1, 1, 1));
    EXPECT_GE(log.Count(LogLevel::Warning), 1);
    EXPECT_FALSE(m.Transparent());
    // Only alpha changes: 1 counts as opaque, 0.5 as transparent.
    m.SetColor(Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(m.Transparent());
}

}  // namespace
}  // namespace eng
