/*
 * Checks the shared base material and the two kinds made from it. Lit and Emissive each hand out a
 * material of their own, so recolouring one must not reach another or the base. The base has its
 * emission switch on, which is why a Lit copy needs a black emission colour to stay dark.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "game/world/Mats.h"

namespace game {
namespace {

TEST(Mats, OneLazyBaseWithEmissionOnTheLitShader) {
    const eng::Material& base = Mats::Base();
    EXPECT_EQ(&Mats::Base(), &base);
    EXPECT_EQ(base.GetShader().Kind(), eng::ShaderKind::Lit);
    EXPECT_TRUE(base.IsKeywordEnabled("_EMISSION"));
}

TEST(Mats, LitGivesIndependentNonGlowingCopies) {
    auto a = Mats::Lit({0.3f, 0.4f, 0.2f, 1});
    auto b = Mats::Lit({0.3f, 0.4f, 0.2f, 1});
    ASSERT_NE(a, b);
    a->SetColor(eng::Color(1, 0, 0, 1));
    EXPECT_EQ(b->GetColor(), eng::Color(0.3f, 0.4f, 0.2f, 1));
    EXPECT_EQ(b->GetColor("_EmissionColor"), eng::Color(0, 0, 0, 1));
    EXPECT_EQ(b->EffectiveEmission(), eng::Color(0, 0, 0, 1)) << "the base's emission switch shows black";
    EXPECT_EQ(Mats::Base().GetColor(), eng::Color(1, 1, 1, 1)) << "the base is never changed";
}

TEST(Mats, EmissiveScalesEveryChannelByTheIntensity) {
    auto m = Mats::Emissive({1, 0.5f, 0.12f, 1}, 2.5f);
    EXPECT_EQ(m->GetColor(), eng::Color(1, 0.5f, 0.12f, 1));
    EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
    const eng::Color e = m->GetColor("_EmissionColor");
    EXPECT_FLOAT_EQ(e.r, 2.5f);
    // Values are not clamped to 1 and alpha is scaled too: 0.5 * 2.5 = 1.25.
    EXPECT_FLOAT_EQ(e.g, 1.25f);
    EXPECT_FLOAT_EQ(e.b, 0.3f);
    EXPECT_FLOAT_EQ(e.a, 2.5f);
    // A Lit made after an Emissive is still black, so the glow was not written into the base.
    EXPECT_EQ(Mats::Lit({1, 1, 1, 1})->GetColor("_EmissionColor"), eng::Color(0, 0, 0, 1));
}

}  // namespace
}  // namespace game
