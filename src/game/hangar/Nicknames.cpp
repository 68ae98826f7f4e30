/*
 * Supplies random names from a fixed pool. The header fixes its length at 24: fewer entries here
 * would leave null pointers, which Pick must not turn into strings.
 */
#include "game/hangar/Nicknames.h"

#include "engine/core/Random.h"

namespace game {

const std::array<const char*, 24> Nicknames::Pool{
    "Громобой", "Стальной", "Вихрь",  "Барс",  "Кобра",  "Гроза",  "Тайфун", "Зубр",
    "Молот",    "Феникс",   "Сокол",  "Рысь",  "Шторм",  "Титан",  "Велес",  "Орда",
    "Бизон",    "Коршун",   "Хищник", "Ворон", "Кречет", "Гранит", "Утёс",   "Берсерк"};

std::string Nicknames::Pick() {
    return Pool[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(Pool.size())))];
}

}  // namespace game
