/*
 * Maps a shell type to its fixed combat, drawing and naming values, one stateless function per
 * property. AP has no case of its own in the tables: it takes the fallback value, so a new
 * enumerator would silently get AP's numbers and names until it is given a case.
 */
#include "game/weapons/ShellInfo.h"

#include "game/hangar/Loc.h"

namespace game {

float ShellInfo::DamageMul(ShellType s) {
    switch (s) {
        case ShellType::HE:
            return 0.6f;
        case ShellType::APCR:
            return 0.85f;
        default:
            return 1.0f;
    }
}

float ShellInfo::RicochetAngle(ShellType s) {
    return s == ShellType::APCR ? 78.0f : 65.0f;
}

float ShellInfo::MantletBlock(ShellType s) {
    // At 0 the mantlet has no chance of stopping APCR; AP and HE share the other value.
    return s == ShellType::APCR ? 0.0f : 0.6f;
}

float ShellInfo::Splash(ShellType s) {
    return s == ShellType::HE ? 2.4f : 0.0f;
}

eng::Color ShellInfo::Tracer(ShellType s) {
    switch (s) {
        case ShellType::HE:
            return {1, 0.55f, 0.2f, 1};
        case ShellType::APCR:
            return {0.6f, 0.85f, 1, 1};
        default:
            return {1, 0.9f, 0.3f, 1};
    }
}

std::string ShellInfo::Name(ShellType s) {
    switch (s) {
        case ShellType::HE:
            return Loc::T("Фугас", "HE", "高爆");
        case ShellType::APCR:
            return Loc::T("Подкалибер", "APCR", "次口径");
        default:
            return Loc::T("Бронебойный", "AP", "穿甲");
    }
}

std::string ShellInfo::Short(ShellType s) {
    switch (s) {
        case ShellType::HE:
            return Loc::T("ОФ", "HE", "爆");
        case ShellType::APCR:
            return Loc::T("ПК", "APCR", "次");
        default:
            return Loc::T("ББ", "AP", "穿");
    }
}

// Steps round the ring AP, HE, APCR and back to AP; the default case closes it.
ShellType ShellInfo::Next(ShellType s) {
    switch (s) {
        case ShellType::AP:
            return ShellType::HE;
        case ShellType::HE:
            return ShellType::APCR;
        default:
            return ShellType::AP;
    }
}

}  // namespace game
