/*
 * Holds the shared logic of the upgrade tracks: choosing a level and handing out its value. Init
 * takes the level from the save store and InitBot takes it from the caller; both go through
 * SetLevel, which clamps it. Levels should be set before either call, because the clamp uses the
 * list as it is then.
 */
#include "game/economy/UpgradeTracks.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace Game {

template <typename T, CarUpgradeType Kind>
void UpgradeTrack<T, Kind>::Upgrade() {
    platform::Log::Error("Obsolete method called\nSet level directly using SaveController.SetUpgradeLevel");
}

template <typename T, CarUpgradeType Kind>
void UpgradeTrack<T, Kind>::Init(Velk::CarController& car) {
    _carController = &car;
    const std::string& name = car.GetGameObject().Name();
    SetLevel(SaveController::GetUpgradeLevel(name, Kind), name);
}

template <typename T, CarUpgradeType Kind>
void UpgradeTrack<T, Kind>::InitBot(int level) {
    SetLevel(level, "bot");
}

template <typename T, CarUpgradeType Kind>
void UpgradeTrack<T, Kind>::SetLevel(int level, const std::string& who) {
    // MaxLevel here is the number of levels, so the top index is one less. With 3 levels a stored
    // 5 becomes 2 and -1 becomes 0; with none, top is 0.
    const int top = std::max(0, MaxLevel() - 1);
    if (level < 0 || level > top) {
        platform::Log::WarningFormat("[{0}] {1} level {2} is not authored; using {3}", who, ToString(Kind), level,
                                     level < 0 ? 0 : top);
        level = level < 0 ? 0 : top;
    }
    _level = level;
}

template <typename T, CarUpgradeType Kind>
T& UpgradeTrack<T, Kind>::Current() {
    // Guarantees an element to refer to. For the float track that default is 0, not 1. The min
    // below covers a list replaced by a shorter one after the level was picked.
    if (levels_.empty()) levels_.push_back(T{});
    return levels_[static_cast<std::size_t>(std::min(_level, MaxLevel() - 1))];
}

// The member templates are defined in this source file, so a track of another type needs its own
// line here to link.
template class UpgradeTrack<Velk::CarController::EngineConfig, CarUpgradeType::Engine>;
template class UpgradeTrack<Velk::CarController::SteerConfig, CarUpgradeType::Controllability>;
template class UpgradeTrack<float, CarUpgradeType::Durability>;

}  // namespace Game
