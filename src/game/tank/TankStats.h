#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace eng {
class SceneObject;
}

namespace game {

// Side of everything that fights: shells and blasts never hurt their own side.
enum class Team : int32_t { Player = 0, Enemy = 1 };

enum class Country : int32_t { USSR = 0, Germany = 1 };

// One entry of the fixed tank catalogue, and the conversion of an entry plus an upgrade level
// (0 to 5) into the working values of a tank's components. Entries are built once and never
// change; the index of an entry in All is the tank's identity in the save data and on the network,
// so that order is fixed.
class TankStats {
public:
    std::string id;       // internal key, lower case
    std::string display;  // name shown to the player
    float damageMin = 0;  // hit points per shell
    float damageMax = 0;
    float speedKmh = 0;         // nominal top speed, km/h
    float turretTurnSpeed = 0;  // nominal traverse, degrees per second
    float shellSpeed = 0;       // m/s
    float massKg = 0;
    float horsepower = 0;
    float reloadTime = 2;  // seconds between shots
    float maxHealth = 2000;
    bool wheeled = false;
    bool doubleBarrel = false;
    bool artillery = false;
    bool tankDestroyer = false;
    float splash = 0;  // artillery blast radius, metres
    Country country = Country::USSR;
    bool premium = false;  // bought for gold; doubles battle rewards while selected
    int32_t tier = 1;
    int32_t goldPrice = 0;
    std::string camo = "";  // premium camouflage; empty for none
    bool engineModes = false;
    bool drum = false;
    int32_t drumSize = 3;
    float drumReload = 6;  // seconds to refill the drum
    float ramDamageMin = 0;
    float ramDamageMax = 0;
    bool flame = false;
    float flameDamage = 0;
    float flameRange = 40;  // metres

    // Nominal turret speeds are multiplied by this when applied.
    static constexpr float TurretSpeedScale = 2;
    static constexpr int kSelectable = 22;

    static const TankStats T34, T34_85, IS2, X47, KJ456, GDY67, TYU678, OIRTX, SU15, SU76, SU85, KRAKEN, IS_1,
        IS_2, IS_3, IS_4, PREM_GUARD, PREM_TIGER, FLAME_1, FLAME_2, FLAME_3, FLAME_4, DINO;
    // The selectable catalogue in its fixed order. DINO is not in it.
    static const std::array<const TankStats*, kSelectable> All;

    static std::string CountryName(Country c);
    // The camouflage's name in the interface language.
    static std::string CamoName(const std::string& camo);

    float MaxSpeed() const { return speedKmh / 3.6f; }  // m/s
    float AccelTime() const;                            // seconds, 0.5 to 2
    float DamageMin(int up) const { return damageMin + 12.0f * up; }
    float DamageMax(int up) const { return damageMax + 12.0f * up; }
    float ShellSpeed(int up) const { return shellSpeed + 150.0f * up; }
    float SpeedKmh(int up) const { return speedKmh + 2.0f * up; }
    float MaxSpeedUp(int up) const { return (speedKmh + 2.0f * up) / 3.6f; }

    // Writes this entry's values at upgrade level `up` into the tank components found on `tank`;
    // components the tank lacks are skipped.
    void ApplyTo(eng::SceneObject& tank, int up) const;
};

}  // namespace game
