#include "platform/app/Application.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/app/StartupHooks.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/LogFile.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/storage/DataFolder.h"

#ifndef CRUMPLE_CONTENT_DIR
#define CRUMPLE_CONTENT_DIR "content"
#endif

namespace platform {

namespace {
struct AppState {
    CommandLineOptions options;
    std::filesystem::path dataPath;
    std::filesystem::path contentPath = CRUMPLE_CONTENT_DIR;
    bool quitting = false;
    int exitCode = 0;
    bool focused = true;
    Window* window = nullptr;
};
AppState g_app;

LogLevel ParseLevel(const std::string& s) {
    if (s == "warning") return LogLevel::Warning;
    if (s == "error") return LogLevel::Error;
    return LogLevel::Info;
}

// Sleeps off the rest of the frame when a frame-rate cap is set.
void Pace(std::chrono::steady_clock::time_point frameStart) {
    int fps = Time::TargetFrameRate();
    // Zero or less means no cap, and leaving here also keeps the division below from dividing by
    // zero.
    if (fps <= 0) return;
    auto budget = std::chrono::duration<double>(1.0 / fps);
    auto spent = std::chrono::steady_clock::now() - frameStart;
    // With a cap of 50 the budget is 0.02 s, so a frame that took 0.005 s sleeps for about 0.015
    // s; a late frame doesn't sleep.
    if (spent < budget) std::this_thread::sleep_for(budget - spent);
}
}  // namespace

void Application::Quit(int exitCode) {
    g_app.quitting = true;
    if (exitCode > g_app.exitCode) g_app.exitCode = exitCode;
}
void Application::Frame(World& world, float dt, float paceSeconds) {
    const auto start = std::chrono::steady_clock::now();
    // Headless, the hidden window only renders the screenshots asked for.
    Window* window = g_app.options.headless ? nullptr : g_app.window;
    if (window) {
        if (!window->PumpEvents()) Quit(0);
        window->Clear(0.36f, 0.52f, 0.72f);
    }
    world.Tick(dt);
    if (!window) return;
    window->Present();
    const auto spent = std::chrono::steady_clock::now() - start;
    const auto budget = std::chrono::duration<double>(paceSeconds);
    if (paceSeconds > 0.0f && spent < budget) std::this_thread::sleep_for(budget - spent);
}
bool Application::IsQuitting() { return g_app.quitting; }
bool Application::IsHeadless() { return g_app.options.headless; }
bool Application::IsMobilePlatform() { return g_app.options.mobile; }
bool Application::IsFocused() { return g_app.focused; }
const CommandLineOptions& Application::Options() { return g_app.options; }
const std::filesystem::path& Application::DataPath() {
    if (g_app.dataPath.empty()) g_app.dataPath = UserDataFolder();
    std::error_code ec;
    std::filesystem::create_directories(g_app.dataPath, ec);
    return g_app.dataPath;
}
Window* Application::MainWindow() { return g_app.window; }
const std::filesystem::path& Application::ContentPath() { return g_app.contentPath; }
void Application::SetPaths(std::filesystem::path data, std::filesystem::path content) {
    g_app.dataPath = std::move(data);
    if (!content.empty()) g_app.contentPath = std::move(content);
}

int Application::Run(int argc, const char* const* argv, const GameSetup& setup) {
    ParseResult parsed = ParseCommandLine(argc, argv);
    if (parsed.kind == ParseResult::Kind::Exit) return parsed.exitCode;
    if (setup.checkOptions)
        if (int code = setup.checkOptions(parsed.options); code >= 0) return code;
    g_app = AppState{};
    g_app.options = parsed.options;
    const CommandLineOptions& opt = g_app.options;
    Log::SetMinimumLevel(ParseLevel(opt.logLevel));
    g_app.dataPath = opt.dataDir.empty() ? UserDataFolder() : std::filesystem::path(opt.dataDir);
    if (!opt.contentDir.empty()) g_app.contentPath = opt.contentDir;
    {
        std::error_code ec;
        std::filesystem::create_directories(g_app.dataPath, ec);
        if (ec) {
            Log::Error(Format("Data folder '{0}' cannot be created: {1}", g_app.dataPath.string(), ec.message()));
            return 1;
        }
    }
    // The log beside the saves, for a bug report; the run goes on without it when the folder is read-only.
    struct LogFileScope {
        ~LogFileScope() { Log::SetFile(nullptr); }
    } logFileScope;
    if (auto file = std::make_shared<LogFile>(g_app.dataPath / "crumple.log"); file->IsOpen()) Log::SetFile(std::move(file));
    else Log::Warning(Format("The log file '{0}' cannot be written; logging to the console only", file->Path().string()));
    {
        // A content folder named on the command line is the user's to fix: bad usage.
        const int code = opt.contentDir.empty() ? 1 : 2;
        if (!std::filesystem::is_directory(g_app.contentPath)) {
            Log::Error(Format("Content folder '{0}' does not exist", g_app.contentPath.string()));
            return code;
        }
        std::string missing;
        for (const auto& name : setup.requiredContent) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(g_app.contentPath / name, ec)) missing += (missing.empty() ? "" : ", ") + name;
        }
        if (!missing.empty()) {
            Log::Error(Format("Content folder '{0}' holds no game content (missing {1})", g_app.contentPath.string(),
                              missing));
            return code;
        }
    }

    World world;
    if (opt.seed) Random::InitState(static_cast<std::uint32_t>(*opt.seed));
    if (setup.beforeStart) setup.beforeStart(opt);
    StartupHooks::Run(StartupPhase::BeforeSplashScreen);

    // A screenshot needs GL even with --headless: a hidden window renders it.
    const bool screenshot = !opt.screenshot.empty();
    if (screenshot && g_app.options.frames < 0) g_app.options.frames = kScreenshotFrames;
    if (screenshot && g_app.options.frameTime <= 0.0f) g_app.options.frameTime = 1.0f / 60.0f;
    const bool offscreen = screenshot || (opt.headless && setup.rendersHeadless && setup.rendersHeadless(opt));
    std::unique_ptr<Window> window;
    if (!opt.headless || offscreen) {
        Window::Settings ws;
        ws.hidden = offscreen;
        ws.vsync = !offscreen;
        ws.gles = opt.gles;
        if (opt.screenWidth > 0 && opt.screenHeight > 0) {
            ws.width = opt.screenWidth;
            ws.height = opt.screenHeight;
        }
        window = Window::Create(ws);
        if (!window) {
            Log::Error(opt.headless ? "No hidden window could be opened to render in; try SDL_VIDEODRIVER=offscreen"
                                    : "No window could be opened; try --headless");
            return 1;
        }
        g_app.window = window.get();
        if (setup.escapeQuits) window->escapePressed.Subscribe([] { Quit(0); });
        window->focusChanged.Subscribe([&world](bool f) {
            g_app.focused = f;
            world.SendApplicationFocus(f);
        });
    }
    if (setup.addSystems) setup.addSystems(world, opt);
    if (setup.registerScenes) setup.registerScenes(world);

    StartupHooks::Run(StartupPhase::BeforeSceneLoad);
    std::string first = opt.scene;
    if (first.empty()) {
        const SceneDefinition* def = world.Definition(0);
        if (!def) {
            Log::Error("No scene is registered");
            return 1;
        }
        first = def->name;
    }
    if (!world.LoadSceneNow(first).IsValid()) {
        std::string known;
        for (int i = 0; i < world.SceneCountInBuildSettings(); ++i)
            known += (i ? ", " : "") + world.Definition(i)->name;
        std::fprintf(stderr, "crumple: unknown scene '%s'; known scenes: %s\n", first.c_str(), known.c_str());
        return 2;
    }
    StartupHooks::Run(StartupPhase::AfterSceneLoad);

    int code = setup.customRun ? setup.customRun(world, opt) : -1;
    if (code < 0) {
        const float fixedFrame = opt.frameTime > 0.0f ? opt.frameTime : (window ? 0.0f : 1.0f / 60.0f);
        auto last = std::chrono::steady_clock::now();
        for (int frame = 0; !g_app.quitting && (opt.frames < 0 || frame < opt.frames); ++frame) {
            auto start = std::chrono::steady_clock::now();
            if (window && !window->PumpEvents()) break;
            float dt = fixedFrame > 0.0f ? fixedFrame
                                         : std::chrono::duration<float>(start - last).count();
            last = start;
            if (window) window->Clear(0.36f, 0.52f, 0.72f);
            world.Tick(dt);
            if (window) window->Present();
            if (window && !screenshot) Pace(start);
        }
        code = g_app.exitCode;
    }
    if (setup.onQuit) {
        // The quit hook may still fail the run (progress that never reached the disk).
        const int before = g_app.exitCode;
        setup.onQuit();
        if (g_app.exitCode > before) code = std::max(code, g_app.exitCode);
    }
    g_app.window = nullptr;
    return code;
}

}  // namespace platform
