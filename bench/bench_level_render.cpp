// CPU time of one rendered frame of each level's opening view (GL, offscreen
// window, glFinish included), with the frame's draw calls and triangles.
//   bench_level_render [--content DIR] [SCENE...]   (default: the first level of every mode)
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/economy/UpgradableCarController.h"
#include "game/level/MapConfig.h"
#include "game/level/run/Controller.h"
#include "game/scenes/LevelScene.h"
#include "bench/HiddenWindow.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"

using namespace platform;

int main(int argc, char** argv) {
    DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    std::vector<std::string> scenes(argv + 1, argv + argc);
    // --content DIR: another content folder (a theme changed by hand, to see what it costs).
    if (scenes.size() >= 2 && scenes[0] == "--content") {
        DataAssets::SetContentRoot(scenes[1]);
        scenes.erase(scenes.begin(), scenes.begin() + 2);
    }
    if (scenes.empty())
        for (const auto& mode : Game::MapConfigsCollection::Shared()->mapConfigs.at(0).mapConfigs)
            if (!mode->levels.empty()) scenes.push_back(mode->levels.front().scene);
    auto window = HiddenBenchWindow();
    if (!window) {
        std::fprintf(stderr, "bench_level_render: no GL context\n");
        return 1;
    }
    for (const auto& scene : scenes) {
        World world;
        auto backend = RenderSystem::CreateGLBackend(window->Handle());
        if (!backend) return 1;
        auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
        Game::LevelScene::RegisterAll(world);
        world.LoadSceneNow(scene);
        for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60.0f);  // cars settle, the camera finds its place
        auto measure = [&](const char* where) {
            std::vector<double> ms;
            for (int i = 0; i < 40; ++i) {
                auto t0 = std::chrono::steady_clock::now();
                render.RenderFrame();
                glFinish();
                ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
            std::sort(ms.begin(), ms.end());
            const RenderStats& s = render.Stats();
            std::printf("%-10s %-6s frame %.1f ms (median of 40), draw calls %d (shadow %d), triangles %d\n", scene.c_str(),
                        where, ms[ms.size() / 2], s.drawCalls, s.shadowDrawCalls, s.triangles);
        };
        measure("start");
        // Half way down the track: the player's car is put there and the chase camera follows.
        Game::Controller* run = Game::Controller::Instance();
        Game::UpgradableCarController* car = run ? run->CurrentCar() : nullptr;
        auto* body = car ? car->GetComponent<Rigidbody>() : nullptr;
        if (!body) continue;
        body->SetPosition({0, 0.5f, static_cast<float>(run->MaxScore()) * 0.5f});
        body->SetVelocity({0, 0, 15});
        for (int i = 0; i < 90; ++i) world.Tick(1.0f / 60.0f);
        measure("middle");
    }
    return 0;
}
