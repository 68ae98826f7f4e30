// Every peer of the online arena builds its map from the same seed: the map must come out the
// same, piece for piece, on every machine and after every change that is not meant to alter it.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/MapBuilder.h"
#include "game/world/Weather.h"

namespace game {
namespace {

constexpr uint64_t kArenaSeed = 20260611;

// Values are written to a millimetre (and a thousandth of a colour step) so that last-bit float
// differences between compilers do not count, while any change of draw order does.
// The terrain's drawn tiles follow from the height function alone and are left out.
void Describe(const eng::SceneObject& o, std::string& out) {
    if (o.Name() == "TerrainTile") return;
    const eng::Transform& t = o.GetTransform();
    const eng::Vec3 p = t.Position(), s = t.LossyScale();
    eng::Quat q = t.Rotation();
    if (q.w < 0) q = -q;  // one sign for the same rotation
    auto r = [](float v) { return std::lround(v * 1000.0f); };
    out += fmt::format("{}|{} {} {}|{} {} {} {}|{} {} {}", o.Name(), r(p.x), r(p.y), r(p.z), r(q.x), r(q.y),
                       r(q.z), r(q.w), r(s.x), r(s.y), r(s.z));
    if (const auto* mr = o.Get<eng::MeshRenderer>(); mr && mr->GetMaterial()) {
        const eng::Color c = mr->GetMaterial()->GetColor();
        out += fmt::format("|{} {} {} {}", r(c.r), r(c.g), r(c.b), r(c.a));
    }
    if (const auto* c = o.Get<eng::Collider>()) out += c->IsTrigger() ? "|trigger" : "|solid";
    out += '\n';
    for (const eng::Transform* child : t.Children()) Describe(child->Object(), out);
}

std::string BuildAndDescribe(uint64_t seed) {
    Weather::Current = WeatherKind::Clear;
    eng::Scene scene;
    eng::Random::Seed(seed);
    MapBuilder::Build(scene);
    std::string text;
    for (const eng::SceneObject* root : scene.Roots()) Describe(*root, text);
    for (const eng::Vec3& b : MapBuilder::Bushes)
        text += fmt::format("bush {} {}\n", std::lround(b.x * 1000), std::lround(b.z * 1000));
    return text;
}

uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

TEST(MapDigest, SameSeedSameMap) {
    const std::string a = BuildAndDescribe(kArenaSeed);
    const std::string b = BuildAndDescribe(kArenaSeed);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, BuildAndDescribe(kArenaSeed + 1));
}

// The online arena's map. A change here means every peer needs the new build at once: change the
// pinned value only together with a protocol version bump.
TEST(MapDigest, ArenaSeedIsPinned) {
    const std::string text = BuildAndDescribe(kArenaSeed);
    EXPECT_EQ(MapBuilder::LastLayout(), 0);
    EXPECT_EQ(fmt::format("{:016x}", Fnv1a(text)), "273acbe484584fea");
}

}  // namespace
}  // namespace game
