/*
 * Holds the fixed data record of each vehicle and writes a chosen record into a built tank.
 * ApplyTo derives speeds, times and turn rates from the record and an upgrade level, then copies
 * them into whichever components the object carries, so the same call serves player tanks,
 * computer tanks and artillery. The records are constants shared by pointer through All; nothing
 * here changes them. CountryName and CamoName turn record values into texts for display.
 */
#include "game/tank/TankStats.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/EnemyAI.h"
#include "game/hangar/Loc.h"
#include "game/sound/TankAudio.h"
#include "game/tank/Health.h"
#include "game/tank/TankController.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/TurretController.h"

namespace game {

// Designated initialisers follow the field order of the record; unnamed fields keep their defaults.
const TankStats TankStats::T34{.id = "t34",
                               .display = "Т-34",
                               .damageMin = 125,
                               .damageMax = 190,
                               .speedKmh = 55,
                               .turretTurnSpeed = 10,
                               .shellSpeed = 900,
                               .massKg = 5000,
                               .horsepower = 1000,
                               .reloadTime = 2,
                               .maxHealth = 2000};
// AccelTime gives 6 x 0.25 / 1.1, about 1.36, which lies inside its limits. ApplyTo therefore sets
// accelTime to about 4.09 and brakeTime to about 2.45.
const TankStats TankStats::T34_85{.id = "t34-85",
                                  .display = "Т-34-85",
                                  .damageMin = 200,
                                  .damageMax = 256,
                                  .speedKmh = 55,
                                  .turretTurnSpeed = 15,
                                  .shellSpeed = 1000,
                                  .massKg = 6000,
                                  .horsepower = 1100,
                                  .reloadTime = 2,
                                  .maxHealth = 2300};
// Not the same vehicle as IS_2 further down: the ids "is2" and "is_2" differ only in the
// underscore, so a lookup by id has to match the whole string.
const TankStats TankStats::IS2{.id = "is2",
                               .display = "ИС-2-II-2",
                               .damageMin = 300,
                               .damageMax = 361,
                               .speedKmh = 60,
                               .turretTurnSpeed = 8,
                               .shellSpeed = 1000,
                               .massKg = 8000,
                               .horsepower = 1500,
                               .reloadTime = 2,
                               .maxHealth = 3000,
                               .doubleBarrel = true};
// The low mass and high power give an AccelTime of 3 x 0.25 / 1.2 = 0.625, so accelTime becomes
// 1.875. The wheeled flag reaches the tank through TankController.
const TankStats TankStats::X47{.id = "x47",
                               .display = "X-47XLQ",
                               .damageMin = 125,
                               .damageMax = 150,
                               .speedKmh = 100,
                               .turretTurnSpeed = 8,
                               .shellSpeed = 1200,
                               .massKg = 3000,
                               .horsepower = 1200,
                               .reloadTime = 2,
                               .maxHealth = 1600,
                               .wheeled = true};
// With turretTurnSpeed 0 the turret rate stays 0 whatever the scale, while the hull still turns at
// the floor of 20 set in ApplyTo. The splash value is handed to ArtilleryController only.
const TankStats TankStats::KJ456{.id = "kj456",
                                 .display = "K-J456LY",
                                 .damageMin = 500,
                                 .damageMax = 500,
                                 .speedKmh = 40,
                                 .turretTurnSpeed = 0,
                                 .shellSpeed = 100,
                                 .massKg = 2000,
                                 .horsepower = 450,
                                 .reloadTime = 10,
                                 .maxHealth = 1000,
                                 .artillery = true,
                                 .splash = 3.5f,
                                 .country = Country::Germany};
// Half as heavy again as KJ456 but with more power, so AccelTime hardly differs: 0.75 / 0.69 is
// about 1.09, against 0.5 / 0.45, about 1.11.
const TankStats TankStats::GDY67{.id = "gdy67",
                                 .display = "GDY-67QY",
                                 .damageMin = 500,
                                 .damageMax = 500,
                                 .speedKmh = 45,
                                 .turretTurnSpeed = 0,
                                 .shellSpeed = 120,
                                 .massKg = 3000,
                                 .horsepower = 690,
                                 .reloadTime = 10,
                                 .maxHealth = 1500,
                                 .artillery = true,
                                 .splash = 3.5f,
                                 .country = Country::Germany};
// AccelTime is 4 x 0.25 / 0.75, about 1.33, which makes accelTime 4 and brakeTime 2.4.
const TankStats TankStats::TYU678{.id = "tyu678",
                                  .display = "TY-U6783TY",
                                  .damageMin = 500,
                                  .damageMax = 500,
                                  .speedKmh = 49,
                                  .turretTurnSpeed = 0,
                                  .shellSpeed = 140,
                                  .massKg = 4000,
                                  .horsepower = 750,
                                  .reloadTime = 10,
                                  .maxHealth = 2000,
                                  .artillery = true,
                                  .splash = 3.5f,
                                  .country = Country::Germany};
// The country has to be named for CountryName to show Germany, because it shows any other value as
// Russia.
const TankStats TankStats::OIRTX{.id = "oirtx",
                                 .display = "OI-RTX58",
                                 .damageMin = 500,
                                 .damageMax = 500,
                                 .speedKmh = 54,
                                 .turretTurnSpeed = 0,
                                 .shellSpeed = 170,
                                 .massKg = 5000,
                                 .horsepower = 905,
                                 .reloadTime = 10,
                                 .maxHealth = 2300,
                                 .artillery = true,
                                 .splash = 3.5f,
                                 .country = Country::Germany};
// AccelTime works out at 1 x 0.25 / 0.6, about 0.42, and is raised to the lower limit of 0.5. More
// horsepower alone would therefore not make this vehicle accelerate faster.
const TankStats TankStats::SU15{.id = "su15",
                                .display = "СУ-15",
                                .damageMin = 500,
                                .damageMax = 500,
                                .speedKmh = 60,
                                .turretTurnSpeed = 12,
                                .shellSpeed = 1500,
                                .massKg = 1000,
                                .horsepower = 600,
                                .reloadTime = 10,
                                .maxHealth = 1500,
                                .tankDestroyer = true};
// Twice the mass of SU15 means twice the ramming energy at the same speed, since TankRam reads the
// mass that ApplyTo sets on the body.
const TankStats TankStats::SU76{.id = "su76",
                                .display = "СУ-76",
                                .damageMin = 500,
                                .damageMax = 500,
                                .speedKmh = 60,
                                .turretTurnSpeed = 12,
                                .shellSpeed = 1500,
                                .massKg = 2000,
                                .horsepower = 700,
                                .reloadTime = 10,
                                .maxHealth = 2000,
                                .tankDestroyer = true};
// AccelTime is 3 x 0.25 / 0.8, about 0.94, so accelTime becomes about 2.81 and brakeTime about
// 1.69.
const TankStats TankStats::SU85{.id = "su85",
                                .display = "СУ-85",
                                .damageMin = 500,
                                .damageMax = 500,
                                .speedKmh = 60,
                                .turretTurnSpeed = 12,
                                .shellSpeed = 1500,
                                .massKg = 3000,
                                .horsepower = 800,
                                .reloadTime = 10,
                                .maxHealth = 2590,
                                .tankDestroyer = true};
// The id carries a digit that the constant's name lacks; code that looks the vehicle up by string
// needs "kraken1".
const TankStats TankStats::KRAKEN{.id = "kraken1",
                                  .display = "Кракен-1",
                                  .damageMin = 500,
                                  .damageMax = 500,
                                  .speedKmh = 60,
                                  .turretTurnSpeed = 12,
                                  .shellSpeed = 1500,
                                  .massKg = 5000,
                                  .horsepower = 900,
                                  .reloadTime = 10,
                                  .maxHealth = 2298,
                                  .tankDestroyer = true};
// AccelTime would be 10 x 0.25 / 0.8 = 3.125 and is cut to 2, giving accelTime 6 and brakeTime
// 3.6. At this mass horsepower has to pass 1250 before acceleration changes at all.
const TankStats TankStats::IS_1{.id = "is_1",
                                .display = "ИС-1",
                                .damageMin = 600,
                                .damageMax = 600,
                                .speedKmh = 80,
                                .turretTurnSpeed = 10,
                                .shellSpeed = 1200,
                                .massKg = 10000,
                                .horsepower = 800,
                                .reloadTime = 2,
                                .maxHealth = 2500,
                                .engineModes = true,
                                .ramDamageMin = 490,
                                .ramDamageMax = 520};
// The upper limit of AccelTime applies here too: 12 x 0.25 / 0.95 is about 3.16, cut to 2. The
// extra mass therefore costs no acceleration compared with IS_1, but it does add ramming energy.
const TankStats TankStats::IS_2{.id = "is_2",
                                .display = "ИС-2",
                                .damageMin = 610,
                                .damageMax = 610,
                                .speedKmh = 85,
                                .turretTurnSpeed = 10,
                                .shellSpeed = 1200,
                                .massKg = 12000,
                                .horsepower = 950,
                                .reloadTime = 4,
                                .maxHealth = 2700,
                                .doubleBarrel = true,
                                .tier = 2,
                                .engineModes = true,
                                .ramDamageMin = 500,
                                .ramDamageMax = 590};
// reloadTime and drumReload are separate fields that both happen to be 6. ApplyTo copies each on
// its own, so editing one leaves the other as it was.
const TankStats TankStats::IS_3{.id = "is_3",
                                .display = "ИС-3",
                                .damageMin = 620,
                                .damageMax = 620,
                                .speedKmh = 90,
                                .turretTurnSpeed = 10,
                                .shellSpeed = 1200,
                                .massKg = 15000,
                                .horsepower = 1000,
                                .reloadTime = 6,
                                .maxHealth = 3000,
                                .tier = 3,
                                .engineModes = true,
                                .drum = true,
                                .drumSize = 3,
                                .drumReload = 6,
                                .ramDamageMin = 560,
                                .ramDamageMax = 600};
// At 20000 kg even 10 m/s means 1000000 J, which TankRam would turn into 4000 hit points for a
// standing opponent; its default maxDamage cuts that to 600.
const TankStats TankStats::IS_4{.id = "is_4",
                                .display = "ИС-4",
                                .damageMin = 650,
                                .damageMax = 650,
                                .speedKmh = 100,
                                .turretTurnSpeed = 10,
                                .shellSpeed = 1200,
                                .massKg = 20000,
                                .horsepower = 1100,
                                .reloadTime = 6,
                                .maxHealth = 3000,
                                .tier = 4,
                                .engineModes = true,
                                .drum = true,
                                .drumSize = 3,
                                .drumReload = 6,
                                .ramDamageMin = 600,
                                .ramDamageMax = 670};
// damageMin, damageMax and flameDamage hold the same number but travel separately: the AI is given
// the first two directly, the turret controller all three. Change them together to keep the values
// equal.
const TankStats TankStats::FLAME_1{.id = "m3678e4",
                                   .display = "M3678E4",
                                   .damageMin = 5,
                                   .damageMax = 5,
                                   .speedKmh = 80,
                                   .turretTurnSpeed = 14,
                                   .shellSpeed = 700,
                                   .massKg = 6000,
                                   .horsepower = 900,
                                   .reloadTime = 2,
                                   .maxHealth = 1200,
                                   .flame = true,
                                   .flameDamage = 5,
                                   .flameRange = 45};
// AccelTime is 7 x 0.25 / 1 = 1.75, still under the limit, so both mass and horsepower affect how
// this one accelerates.
const TankStats TankStats::FLAME_2{.id = "tf3",
                                   .display = "TF-3",
                                   .damageMin = 10,
                                   .damageMax = 10,
                                   .speedKmh = 85,
                                   .turretTurnSpeed = 14,
                                   .shellSpeed = 700,
                                   .massKg = 7000,
                                   .horsepower = 1000,
                                   .reloadTime = 2,
                                   .maxHealth = 2000,
                                   .tier = 2,
                                   .flame = true,
                                   .flameDamage = 10,
                                   .flameRange = 48};
// AccelTime just passes the upper limit: 9 x 0.25 / 1.1 is about 2.05, cut to 2. A small gain in
// horsepower would already shorten it.
const TankStats TankStats::FLAME_3{.id = "tf4",
                                   .display = "TF-4",
                                   .damageMin = 15,
                                   .damageMax = 15,
                                   .speedKmh = 90,
                                   .turretTurnSpeed = 14,
                                   .shellSpeed = 700,
                                   .massKg = 9000,
                                   .horsepower = 1100,
                                   .reloadTime = 2,
                                   .maxHealth = 2500,
                                   .tier = 3,
                                   .flame = true,
                                   .flameDamage = 15,
                                   .flameRange = 52};
// AccelTime is cut from about 2.12 to 2, so horsepower would have to exceed 1375 at this mass to
// make a difference.
const TankStats TankStats::FLAME_4{.id = "astron_fl",
                                   .display = "ASTRON-FL+",
                                   .damageMin = 20,
                                   .damageMax = 20,
                                   .speedKmh = 100,
                                   .turretTurnSpeed = 14,
                                   .shellSpeed = 700,
                                   .massKg = 11000,
                                   .horsepower = 1300,
                                   .reloadTime = 2,
                                   .maxHealth = 3200,
                                   .tier = 4,
                                   .flame = true,
                                   .flameDamage = 20,
                                   .flameRange = 56};
// The camo text is also the key that CamoName compares against. Changing its spelling here alone
// would leave the name untranslated.
const TankStats TankStats::PREM_GUARD{.id = "prem_guard",
                                      .display = "Т-34 Гвардия",
                                      .damageMin = 280,
                                      .damageMax = 340,
                                      .speedKmh = 62,
                                      .turretTurnSpeed = 14,
                                      .shellSpeed = 1100,
                                      .massKg = 7000,
                                      .horsepower = 1200,
                                      .reloadTime = 3,
                                      .maxHealth = 2600,
                                      .premium = true,
                                      .tier = 5,
                                      .goldPrice = 2000,
                                      .camo = "Зимний"};
// AccelTime is cut from about 3.33 to 2. As with PREM_GUARD, the camo text must stay identical to
// the one CamoName tests.
const TankStats TankStats::PREM_TIGER{.id = "prem_tiger",
                                      .display = "Тигр-П",
                                      .damageMin = 360,
                                      .damageMax = 430,
                                      .speedKmh = 45,
                                      .turretTurnSpeed = 10,
                                      .shellSpeed = 1100,
                                      .massKg = 12000,
                                      .horsepower = 900,
                                      .reloadTime = 4,
                                      .maxHealth = 3300,
                                      .country = Country::Germany,
                                      .premium = true,
                                      .tier = 5,
                                      .goldPrice = 2000,
                                      .camo = "Пустыня"};
// Left out of All, so code that walks that list does not meet this record; it has to be reached by
// its name.
const TankStats TankStats::DINO{.id = "dino",
                                .display = "Динозавр",
                                .damageMin = 10,
                                .damageMax = 10,
                                .speedKmh = 75,
                                .turretTurnSpeed = 20,
                                .shellSpeed = 700,
                                .massKg = 12000,
                                .horsepower = 1400,
                                .reloadTime = 2,
                                .maxHealth = 5000,
                                .flame = true,
                                .flameDamage = 10,
                                .flameRange = 32};

// Holds addresses, not copies, so an entry can be compared by pointer with the named constant. The
// 22 entries must fit kSelectable: too small a constant does not compile, while a larger one
// leaves null pointers at the end that a loop would dereference. Inserting in the middle shifts
// the index of each later vehicle.
const std::array<const TankStats*, TankStats::kSelectable> TankStats::All{
    &T34,    &T34_85, &IS2,  &X47,  &KJ456, &GDY67,   &TYU678,  &OIRTX,   &SU15,    &SU76,       &SU85,
    &KRAKEN, &IS_1,   &IS_2, &IS_3, &IS_4,  &FLAME_1, &FLAME_2, &FLAME_3, &FLAME_4, &PREM_GUARD, &PREM_TIGER};

// Two-way choice: a country added to the enumeration would be shown as Russia until it gets a case
// here.
std::string TankStats::CountryName(Country c) {
    return c == Country::Germany ? Loc::T("Германия", "Germany", "德国") : Loc::T("Россия", "Russia", "俄罗斯");
}

// The Russian name doubles as the key and as the first text given to Loc::T. The comparison is
// exact, and an unknown or empty name comes back unchanged.
std::string TankStats::CamoName(const std::string& camo) {
    if (camo == "Зимний") return Loc::T(camo, "Winter", "冬季");
    if (camo == "Пустыня") return Loc::T(camo, "Desert", "沙漠");
    return camo;
}

// A quarter of the mass in tonnes divided by the power in thousands of horsepower, held between
// 0.5 and 2. T34 gives 5 x 0.25 / 1 = 1.25. Both divisions are in floating point, so no fraction
// is lost, but horsepower must not be zero. The upgrade level plays no part.
float TankStats::AccelTime() const {
    return std::clamp(massKg / 1000.0f * 0.25f / (horsepower / 1000.0f), 0.5f, 2.0f);
}

// The level `up` is passed on for top speed, damage and shell speed only; mass, health, reload and
// turn rates come straight from the record. Each component is looked up and skipped when absent,
// so the components have to be on the object before this call. Calling it again overwrites the
// same fields and adds nothing up.
void TankStats::ApplyTo(eng::SceneObject& tank, int up) const {
    // The driving top speed is 60 % of the nominal one. The acceleration time (3 x AccelTime),
    // the hull turn rate max(t, 20) and the turret rate t = turretTurnSpeed x TurretSpeedScale go
    // to the driving, turret and AI components.
    const float v = MaxSpeedUp(up) * 0.6f;
    // For T34 this is 1.25 x 3 = 3.75, and the brake time below is 0.6 of it, 2.25.
    const float a = AccelTime() * 3;
    // The floor keeps vehicles with a slow or fixed turret steerable: a turretTurnSpeed of 0 still
    // gives a hull rate of 20. It applies to the hull alone; the turret rates below are written
    // without it.
    const float h = std::max(turretTurnSpeed * TurretSpeedScale, 20.0f);
    // TankRam reads this mass when it works out ramming energy, so a change to massKg shifts ram
    // damage as well as acceleration.
    if (auto* body = tank.Get<eng::RigidBody>()) body->SetMass(massKg);
    if (auto* drive = tank.Get<TankController>()) {
        drive->accelTime = a;
        drive->brakeTime = 0.6f * a;
        drive->turnSpeed = h;
        drive->maxForwardSpeed = v;
        // Reverse is a share of the reduced speed, not of the nominal one: a nominal 10 gives 6
        // forward and 2.7 in reverse.
        drive->maxReverseSpeed = 0.45f * v;
        drive->wheeled = wheeled;
        drive->engineModes = engineModes;
    }
    // A computer tank gets its gun and its driving values in one component, so this block repeats
    // what the player's tank receives through TankController and TurretController. A new derived
    // value usually has to be added in both places.
    if (auto* ai = tank.Get<EnemyAI>()) {
        ai->damageMin = DamageMin(up);
        ai->damageMax = DamageMax(up);
        ai->projectileSpeed = ShellSpeed(up);
        ai->turnSpeed = h;
        ai->turretTurnSpeed = turretTurnSpeed * TurretSpeedScale;
        ai->moveSpeed = v;
        ai->fireCooldown = reloadTime;
        // Receives the whole record but not the upgrade level, so whatever it needs at that level
        // has to come from the fields set above.
        ai->FitMount(*this);
    }
    // Uses the same speed as the driving code, so the sound's maximum matches the speed the tank
    // is really allowed to reach.
    if (auto* audio = tank.Get<TankAudio>()) audio->maxSpeed = v;
    // Sets only the maximum; the current hit points are not touched here.
    if (auto* health = tank.Get<Health>()) health->maxHealth = maxHealth;
    if (auto* gun = tank.Get<TurretController>()) {
        gun->damageMin = DamageMin(up);
        gun->damageMax = DamageMax(up);
        gun->projectileSpeed = ShellSpeed(up);
        gun->turretTurnSpeed = turretTurnSpeed * TurretSpeedScale;
        gun->fireCooldown = reloadTime;
        // Single and double reload both start from the one reloadTime in the record, so they
        // cannot be tuned apart from here.
        gun->doubleReloadTime = reloadTime;
        // Drum and flame values are written even for vehicles without them, so a tank given
        // another record keeps nothing from the earlier one.
        gun->drum = drum;
        gun->drumSize = drumSize;
        gun->drumReload = drumReload;
        gun->flame = flame;
        gun->flameDamage = flameDamage;
        gun->flameRange = flameRange;
    }
    // Artillery takes the same damage and speed methods as the turret gun, but its fields have
    // other names: shell speed goes to directSpeed and reloadTime to reload. An object carrying
    // both controllers gets both sets.
    if (auto* arty = tank.Get<ArtilleryController>()) {
        arty->damageMin = DamageMin(up);
        arty->damageMax = DamageMax(up);
        arty->directSpeed = ShellSpeed(up);
        arty->reload = reloadTime;
        arty->splash = splash;
    }
}

}  // namespace game
