#include "game/screens/BackKey.h"

#include "game/screens/UIKit.h"
#include "platform/app/Application.h"
#include "platform/audio/Audio.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace Game {

using namespace platform;

namespace {

Ref<GameObject> g_dialog;

GameObject& BuildDialog() {
    RectTransform& root = UIKit::Canvas("Quit dialog", 100);
    GameObject& go = root.GetGameObject();
    Object::DontDestroyOnLoad(&go);
    go.AddComponent<QuitDialog>();
    // Catches taps meant for the screen underneath.
    Image& shade = UIKit::Panel(root, "Quit shade", Color(0, 0, 0, 0.6f));
    shade.GetRectTransform().StretchToParent();
    Image& panel = UIKit::Panel(root, "Quit panel", Color(0.12f, 0.14f, 0.2f, 0.97f));
    UIKit::Place(panel.GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {560, 260});
    Text& question = UIKit::Label(panel.GetRectTransform(), "Quit question", "quit.question", 36);
    UIKit::Place(question.GetRectTransform(), {0.5f, 1}, {0, -70}, {500, 80});
    Button& yes = UIKit::Button(panel.GetRectTransform(), QuitDialog::kConfirm, "quit.confirm", Color(0.82f, 0.22f, 0.18f));
    UIKit::Place(UIKit::Rect(yes), {0.5f, 0}, {-130, 40}, {220, 70});
    Button& no = UIKit::Button(panel.GetRectTransform(), QuitDialog::kCancel, "quit.cancel", Color(0.2f, 0.45f, 0.8f));
    UIKit::Place(UIKit::Rect(no), {0.5f, 0}, {130, 40}, {220, 70});
    yes.onClick.Subscribe(yes, [] {
        QuitDialog::Close();
        if (QuitDialog::onConfirm) QuitDialog::onConfirm();
        else Application::Quit(0);
    });
    no.onClick.Subscribe(no, [] { QuitDialog::Close(); });
    go.SetActive(false);
    return go;
}

}  // namespace

const char* Screens::Garage() {
    World* world = World::TryCurrent();
    return world && world->BuildIndexOf(kGarage) >= 0 ? kGarage : "StartScreen";
}

void QuitDialog::Open() {
    if (IsOpen()) return;
    if (!g_dialog) g_dialog = &BuildDialog();
    auto* dialog = g_dialog->GetComponent<QuitDialog>();
    dialog->timeScaleBefore_ = Time::TimeScale();
    dialog->audioPausedBefore_ = AudioListener::pause;
    g_dialog->SetActive(true);
    Time::SetTimeScale(0.0f);
    AudioListener::pause = true;
}

void QuitDialog::Close() {
    if (!IsOpen()) return;
    auto* dialog = g_dialog->GetComponent<QuitDialog>();
    g_dialog->SetActive(false);
    Time::SetTimeScale(dialog->timeScaleBefore_);
    AudioListener::pause = dialog->audioPausedBefore_;
}

bool QuitDialog::IsOpen() { return g_dialog && g_dialog->ActiveSelf(); }

void QuitDialog::OnDestroy() {
    if (g_dialog.Get() == &GetGameObject()) g_dialog = nullptr;
}

void BackKey::Install() {
    if (FindObjectOfType<BackKey>()) return;
    auto& go = GameObject::Create("BackKey");
    go.AddComponent<BackKey>();
    Object::DontDestroyOnLoad(&go);
}

void BackKey::Press() {
    if (QuitDialog::IsOpen()) {
        QuitDialog::Close();
        return;
    }
    BackAction* chosen = nullptr;
    for (BackAction* a : FindObjectsOfType<BackAction>()) {
        if (!a->IsActiveAndEnabled() || !a->action) continue;
        if (!chosen || a->priority >= chosen->priority) chosen = a;
    }
    if (chosen) chosen->action();
    else QuitDialog::Open();
}

void BackKey::Update() {
    // content/input.json binds Back (Escape on a keyboard).
    if (Input::GetButtonDown("Back")) Press();
}

}  // namespace Game
