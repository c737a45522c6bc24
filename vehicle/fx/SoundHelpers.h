#pragma once
// Small helpers the vehicle and car sound components share.
#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/scene/GameObject.h"

namespace Velk::SoundHelpers {

// Set and switched on in the scene.
inline bool Usable(const platform::Ref<platform::AudioSource>& s) { return s && s->GetGameObject().ActiveInHierarchy(); }
// NaN reads as 0.
inline float Clamp01(float v) { return std::clamp(v == v ? v : 0.0f, 0.0f, 1.0f); }

}  // namespace Velk::SoundHelpers
