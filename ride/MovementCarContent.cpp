// Each cart of the garage brings its own handling values as content.
#include <array>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "ride/MovementCar.h"
#include "services/SSoundManager.h"

namespace {

// Cart files by the garage's cart number + 1: the shopping cart first.
constexpr std::array<std::string_view, 8> kCartFiles = {"CT_SHOPPING", "CT_WOOD",  "CT_WHIRLO", "CT_BOLIDO",
                                                        "CT_ANGRY",    "CT_TINBO", "CT_NATURE", "CT_GOLD"};

// An empty name means the cart has no such sound and passes quietly; an unknown name also gives
// null, but with a warning.
std::shared_ptr<engine::AudioClip> clipNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    for (const auto& clip : SSoundManager::GetInstance()->m_ListAudioClips)
        if (clip && clip->name() == name) return clip;
    engine::log::warning("MovementCar: no sound named \"{}\" for the cart", name);
    return nullptr;
}

}  // namespace

std::string MovementCar::carValuesResource(int chooseCar) {
    if (chooseCar < 0 || chooseCar >= static_cast<int>(kCartFiles.size())) {
        // The index is the cart number plus one, so the log takes one off: index 8 is past the
        // last file and is reported as cart 7.
        engine::log::error("MovementCar: no cart number {}; the shopping cart rides", chooseCar - 1);
        chooseCar = 0;
    }
    return "carts/" + std::string(kCartFiles[static_cast<std::size_t>(chooseCar)]);
}

bool MovementCar::loadCarValues(const std::string& jsonText) {
    // The text is laid over a copy, so if that fails the cart keeps its old values and clips.
    MovementCarValues values = *this;
    if (!engine::json::overlay(values, jsonText, "cart values")) return false;
    // Assigns only the values part of the cart and leaves its ride state alone. The clips are
    // looked up afterwards, from the new names.
    static_cast<MovementCarValues&>(*this) = values;
    AudioCarrito = clipNamed(AudioCarritoName);
    AudioCarritoRampa = clipNamed(AudioCarritoRampaName);
    AudioCarritoTurbo = clipNamed(AudioCarritoTurboName);
    return true;
}
