#include "game/scenes/FlowScenes.h"

#include <vector>

#include "game/level/LoadingScene.h"
#include "game/level/MapConfigInstance.h"
#include "game/scenes/FinishScene.h"
#include "game/scenes/StartScreen.h"
#include "game/screens/AdditiveUI.h"
#include "game/screens/CheckpointAquiredPanel.h"
#include "game/screens/KeyboardHelper.h"
#include "game/screens/OverlayLayout.h"
#include "game/screens/RespawnBtn.h"
#include "game/screens/SaveStateNotice.h"
#include "game/screens/BackKey.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/ScoreSlider.h"
#include "game/screens/UIKit.h"
#include "game/screens/run/RewardIndicatorsView.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "vehicle/ui/DrivingLayout.h"

namespace Game {

using namespace platform;

namespace {

const Color kPanel{0.1f, 0.12f, 0.18f, 0.92f};
using UIKit::kGreen;
using UIKit::kBlue;
const Color kRed{0.82f, 0.22f, 0.18f, 1};

// A bar from left to right with a fill; returns the slider.
Slider& Bar(RectTransform& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color fill) {
    // The dark background carries the Slider and the coloured fill is its child, so the caller can
    // place further marks on the same object, as the overlay does with its best mark.
    Image& back = UIKit::Panel(parent, name, Color(0, 0, 0, 0.55f));
    UIKit::Place(back.GetRectTransform(), anchor, pos, size);
    auto& slider = back.GetGameObject().AddComponent<Slider>();
    // The bar only displays a value, so the player must not be able to drag it.
    slider.SetInteractable(false);
    Image& f = UIKit::Panel(back.GetRectTransform(), "Fill", fill);
    f.raycastTarget = false;
    f.GetRectTransform().StretchToParent();
    slider.fillRect = &f.GetRectTransform();
    // Empties the bar without raising a change event for a value nobody has set yet.
    slider.SetValueWithoutNotify(0.0f);
    return slider;
}

// The label is made with an empty key and its text is set directly, because the symbol needs no
// translation. The GameObject is returned, not the Text, as the overlay stores it as something to
// show or hide whole.
GameObject& Arrow(RectTransform& parent, const std::string& name, Vector2 anchor, Vector2 pos) {
    Text& t = UIKit::Label(parent, name, "", 64, TextAnchor::MiddleCenter, Color(1, 0.85f, 0.1f));
    t.SetText("\xE2\x96\xBC");  // a down-pointing triangle over the button
    UIKit::Place(t.GetRectTransform(), anchor, pos, {80, 80});
    return t.GetGameObject();
}

// Moves everything the overlay shows into a rect inset from the screen's edges
// (rounded corners, notches), as the phone controls are. The pieces keep their
// own spacing from the edge (24 px at the sides, 16 at top and bottom), which
// counts towards the margin, so the texts sit on it rather than further in.
void KeepInsideSafeArea(RectTransform& root) {
    std::vector<Transform*> pieces;
    for (int i = 0; i < root.GetTransform().ChildCount(); ++i) pieces.push_back(root.GetTransform().GetChild(i));
    RectTransform& safe = OverlayLayout::SafeArea(root);
    for (Transform* piece : pieces)
        if (piece) piece->SetParent(&safe.GetTransform(), false);
}

// Gives a scene that has only interface a camera of its own, which clears the screen to one
// colour.
void Backdrop(Color color) {
    auto& cam = GameObject::Create("Camera");
    auto& c = cam.AddComponent<Camera>();
    c.clearFlags = CameraClearFlags::SolidColor;
    c.backgroundColor = color;
}

}  // namespace

void FlowScenes::BuildLoading() {
    if (!FindObjectOfType<StartScreenKey>()) StartScreenKey::Install();
    Backdrop({0.08f, 0.09f, 0.13f, 1});
    RectTransform& root = UIKit::Canvas("Loading canvas", 0);
    Image& cover = UIKit::Panel(root, "Cover", Color(0.18f, 0.22f, 0.34f, 1));
    cover.GetRectTransform().StretchToParent();
    cover.raycastTarget = false;
    auto& group = cover.GetGameObject().AddComponent<CanvasGroup>();
    Text& title = UIKit::Label(root, "Title", "loading.title", 72);
    UIKit::Place(title.GetRectTransform(), {0.5f, 0.5f}, {0, 80}, {900, 120});
    Text& hint = UIKit::Label(cover.GetRectTransform(), "Hint", "loading.hint", 28);
    UIKit::Place(hint.GetRectTransform(), {0.5f, 0.5f}, {0, -120}, {900, 60});
    Slider& bar = Bar(root, "Progress", {0.5f, 0.5f}, {0, -40}, {700, 28}, Color(1, 0.75f, 0.15f));
    SaveStateNotice::Build(root);

    auto& go = GameObject::Create("LoadingScene");
    auto& loading = go.AddComponent<LoadingScene>();
    // The garage; the developer start screen in a build without one.
    loading.MainScene = Screens::Garage();
    loading.loadingUI = &bar;
    loading.blurCanvasGroup = &group;
    loading.mapConfigsCollection = MapConfigsCollection::Shared();
    loading.firstCarName = FirstCarName;
    loading.firstLevelId = {1, 0};
}

void FlowScenes::BuildOverlay() {
    RectTransform& root = UIKit::Canvas("Overlay canvas", 10);
    auto& go = root.GetGameObject();
    auto& ui = go.AddComponent<AdditiveUI>();
    SaveStateNotice::Build(root);

    // The score bar takes the middle half of the top edge (a fixed 640 reached the track
    // name on a 4:3 screen); the track name the room left of it, smaller when it is long.
    constexpr float kBarStart = 0.25f;
    Text& track = UIKit::Label(root, "Track name", "", 30, TextAnchor::MiddleLeft);
    RectTransform& trackRect = track.GetRectTransform();
    trackRect.SetAnchors({0, 1}, {kBarStart, 1});
    trackRect.SetPivot({0, 1});
    trackRect.SetOffsetMin({24, -60});
    trackRect.SetOffsetMax({-12, -16});
    track.resizeTextForBestFit = true;
    track.resizeTextMinSize = 16;
    track.resizeTextMaxSize = 30;
    ui.trackNameText = &track;

    Slider& progress = Bar(root, "Score bar", {0.5f, 1}, {0, -OverlayLayout::kScoreBarTop},
                           {640, OverlayLayout::kScoreBarHeight}, Color(0.3f, 0.8f, 0.4f));
    UIKit::Rect(progress).SetAnchors({kBarStart, 1}, {1 - kBarStart, 1});
    UIKit::Rect(progress).SetSizeDelta({0, OverlayLayout::kScoreBarHeight});
    auto& score = progress.GetGameObject().AddComponent<ScoreSlider>();
    score.slider = &progress;
    Image& best = UIKit::Panel(UIKit::Rect(progress), "Best mark", Color(1, 0.85f, 0.1f));
    best.GetRectTransform().SetAnchors({0, 0}, {0, 1});
    best.GetRectTransform().SetSizeDelta({6, 10});
    score.bestMark = &best.GetRectTransform();
    ui.scoreSlider = &score;
    RewardIndicatorsView::Build(root);

    Button& finish = UIKit::Button(root, "Finish", "overlay.finish", kRed);
    UIKit::Place(UIKit::Rect(finish), {1, 1}, {-24, -20}, {200, 64});
    ui.finishBtn = &finish;
    ui.finishBtnArrow = &Arrow(root, "Finish arrow", {1, 1}, {-84, -90});

    // Under the finish button, where the finish arrow would be: the finish arrow
    // never shows on a checkpoint level, the respawn button nowhere else.
    ui.respawnOnCheckpointBtn = &RespawnBtn::Build(root);
    ui.respawnBtnArrow = &Arrow(root, "Respawn arrow", {1, 1}, {-84, -166});
    CheckpointAquiredPanel::Build(root);

    Image& hint = UIKit::Panel(root, "Keyboard helper", kPanel);
    UIKit::Place(hint.GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {720, 380});
    Text& keys = UIKit::Label(hint.GetRectTransform(), "Keys", "overlay.keyboard", 28);
    UIKit::Place(keys.GetRectTransform(), {0.5f, 0.5f}, {0, 40}, {660, 260});
    Button& ok = UIKit::Button(hint.GetRectTransform(), "Accept", "overlay.keyboard.ok", kBlue);
    UIKit::Place(UIKit::Rect(ok), {0.5f, 0}, {0, 30}, {240, 64});
    auto& helper = hint.GetGameObject().AddComponent<KeyboardHelper>();
    helper.acceptAndCloseBtn = &ok;
    hint.GetGameObject().SetActive(false);
    ui.keyboardHelper = &helper;
    ui.doShowKeyboardHelper = true;
    SettingsPanel::Build(root, Screens::Garage());
    KeepInsideSafeArea(root);
}

void FlowScenes::BuildFinish() { FinishScene::Build(Screens::Garage()); }

void FlowScenes::BuildStartScreen() {
    Backdrop({0.1f, 0.12f, 0.17f, 1});
    StartScreen::Build();
}

void FlowScenes::RegisterLoading(World& world) {
    world.RegisterScene({Loading, nullptr, [](Scene, const std::shared_ptr<void>&) { BuildLoading(); }});
}

// StartScreen is also the name given to LoadingScene as its main scene and to FinishController as
// its garage scene, so it has to be registered before either of them loads it.
void FlowScenes::RegisterOthers(World& world) {
    world.RegisterScene({StartScreen, nullptr, [](Scene, const std::shared_ptr<void>&) { BuildStartScreen(); }});
    world.RegisterScene({Overlay, nullptr, [](Scene, const std::shared_ptr<void>&) { BuildOverlay(); }});
    world.RegisterScene({Finish, nullptr, [](Scene, const std::shared_ptr<void>&) { BuildFinish(); }});
}

}  // namespace Game
