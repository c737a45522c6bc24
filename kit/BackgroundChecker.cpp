#include "kit/BackgroundChecker.h"

#include "kit/Platform.h"
#include "platform/core/Log.h"
#include "platform/sdk/StandInUi.h"

namespace RuvuveroderadUra {

namespace {
platform::Ref<BackgroundChecker> g_instance;
// Above everything the game and the stand-ins draw.
constexpr int kCoverSortOrder = 32600;
}  // namespace

BackgroundChecker* BackgroundChecker::Instance() { return g_instance.Get(); }

BackgroundChecker& BackgroundChecker::Ensure() {
    if (BackgroundChecker* live = Instance()) return *live;
    platform::RectTransform& root = platform::standin::PersistentCanvas("Background cover", kCoverSortOrder);
    platform::Image& cover = platform::standin::Panel(root, "Cover", platform::Color(0.06f, 0.07f, 0.1f, 1.0f), nullptr);
    cover.GetRectTransform().StretchToParent();
    auto& go = platform::GameObject::Create("Background checker");
    auto& checker = go.AddComponent<BackgroundChecker>();
    checker.canvas = &root.GetGameObject();
    root.GetGameObject().SetActive(false);
    checker.Init();
    return checker;
}

void BackgroundChecker::Awake() { Init(); }

void BackgroundChecker::Init() {
    if (initialised_) return;
    initialised_ = true;
    if (g_instance && g_instance.Get() != this) {
        platform::Log::Warning("Another background checker found. Destroying this checker");
        platform::Object::Destroy(&GetGameObject());
        return;
    }
    if (dontDestroyOnLoad) platform::Object::DontDestroyOnLoad(&GetGameObject());
    g_instance = this;
    automatic = true;
}

void BackgroundChecker::OnDestroy() {
    if (g_instance.Get() == this) g_instance = nullptr;
    if (canvas) platform::Object::Destroy(canvas.Get());
}

void BackgroundChecker::ShowCover(bool show) {
    if (canvas) canvas->SetActive(show);
}

void BackgroundChecker::ManualShowCanvas() {
    automatic = false;
    ShowCover(true);
}

void BackgroundChecker::ManualHideCanvas() {
    ShowCover(false);
    automatic = true;
}

void BackgroundChecker::OnApplicationFocus(bool hasFocus) {
    // A desktop window that loses the focus is still on screen and playing:
    // only a phone's app is in the background then.
    if (automatic && Platform::Get() != Platform::PlatformType::DESKTOP) ShowCover(!hasFocus);
    onFocused.Invoke(hasFocus);
}

void BackgroundChecker::OnApplicationPause(bool paused) {
    if (automatic) ShowCover(paused);
    onFocused.Invoke(!paused);
}

}  // namespace RuvuveroderadUra
