#pragma once
// A yard where every car effect shows at once, for looking at them: a car
// spinning on the hand brake (smoke, skid marks), one driving on dirt
// (dust), one thrown at a wall again and again (sparks), and a parked row
// with brake lamps and indicators on, a smoking engine and back-fires.
namespace platform {
class World;
}

namespace Velk {

void RegisterEffectsScene(platform::World& world);

}  // namespace Velk
