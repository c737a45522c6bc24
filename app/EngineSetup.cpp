#include "EngineSetup.h"

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Window.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/sdl/SdlInputSource.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/DevOverlay.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"

namespace crumple {

void AddEngineSystems(platform::World& world, const platform::CommandLineOptions& opt) {
    using namespace platform;
    Window* window = Application::MainWindow();

    // Input first: it polls at the start of the frame.
    auto& input = world.AddSystem(std::make_unique<InputSystem>());
    input.LoadBindings((Application::ContentPath() / "input.json").string());
    input.mouseAsTouch = opt.mobile;
    if (window) {
        auto sdl = std::make_shared<SdlInputSource>(input, window->Handle());
        window->sdlEvent.Subscribe([sdl](const SDL_Event& e) {
            sdl->Handle(e);
            sdl->ApplyCursor();
        });
    }

    // Bodies and wheels step in OnSimulate, after every behaviour's physics step.
    world.AddSystem(std::make_unique<PhysicsWorld>());
    // Tweens and the UI move before the renderer draws, so a frame shows its own layout.
    world.AddSystem(std::make_unique<TweenSystem>());
    world.AddSystem(std::make_unique<UISystem>());

    // No sound headless or for a screenshot; with no device, silent after one warning.
    // Recording mixes through OpenAL's loopback device instead, window or not.
    std::unique_ptr<AudioBackend> audioBackend;
    if (!opt.recordAudio.empty()) {
        audioBackend = AudioSystem::CreateLoopbackBackend(48000);
        if (!audioBackend) Log::Error("Audio: --record-audio needs OpenAL's loopback device, which is not available");
    }
    if (!audioBackend) audioBackend = AudioSystem::CreateDefaultBackend(opt.headless || !opt.screenshot.empty());
    auto& audio = world.AddSystem(std::make_unique<AudioSystem>(std::move(audioBackend)));
    if (!opt.recordAudio.empty() && !audio.StartRecording(opt.recordAudio)) Application::Quit(1);

    std::unique_ptr<RenderBackend> backend;
    if (window) backend = RenderSystem::CreateGLBackend(window->Handle());
    auto& render = world.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
    if (window) CheckRenderingOnForeground(*window, render);
    // Headless, nothing is drawn: no culling either.
    render.SetDrawsNothing(!window);
    // Headless, the layout still sees the screen size asked for.
    if (opt.screenWidth > 0 && opt.screenHeight > 0) render.SetFallbackSize(opt.screenWidth, opt.screenHeight);
    // Screenshots never show the overlay; neither does GL ES (Debian's ImGui backend is built for desktop GL).
    if (window && window->IsGLES() && opt.screenshot.empty())
        Log::Info("Developer overlay: not available on an OpenGL ES context");
    if (window && opt.screenshot.empty() && !window->IsGLES()) {
        auto& overlay = world.AddSystem(std::make_unique<DevOverlay>(window->Handle(), render));
        window->sdlEvent.Subscribe([&overlay](const SDL_Event& e) { overlay.HandleEvent(e); });
    }
    if (!opt.screenshot.empty()) {
        // A level run takes its picture itself, once the finish scene is up.
        if (opt.level.empty() || !opt.autopilot)
            render.RequestScreenshotAfter(opt.screenshot, opt.frames > 0 ? opt.frames : Application::kScreenshotFrames);
        else
            render.SetDrawsOnlyScreenshots(true);  // the frames before it are not looked at
        render.screenshotDone.Subscribe([](bool ok) {
            if (!ok) Application::Quit(1);
        });
    }
}

void CheckRenderingOnForeground(platform::Window& window, platform::RenderSystem& render) {
    window.returnedToForeground.Subscribe(render, [&render] { render.CheckContextBeforeNextFrame(); });
}

}  // namespace crumple
