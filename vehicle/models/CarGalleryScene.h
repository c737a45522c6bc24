#pragma once
// "CarGallery": the six stock cars side by side under a sun, for looking at
// the models (and for screenshots of them).
namespace platform {
class World;
}

namespace Velk {

void RegisterCarGalleryScene(platform::World& world);
// Builds the gallery into the scene being built.
void BuildCarGallery();

}  // namespace Velk
