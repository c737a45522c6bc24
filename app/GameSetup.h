#pragma once
// The game as the crumple executable runs it: services, engine systems, scenes
// and the headless run modes. Benchmarks start the same game from here.
#include "platform/app/Application.h"

namespace crumple {

platform::GameSetup MakeGameSetup();

}  // namespace crumple
