#include "game/tutorial/GuideSteps.h"

#include "game/economy/PricesConfig.h"
#include "game/screens/UIKit.h"
#include "game/tutorial/GuideWidgets.h"
#include "game/tutorial/TutorialController.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace Game::Scripts::Tutorial {

using namespace platform;

namespace {

const Color kGold{1.0f, 0.8f, 0.2f, 1};
const Color kHintBack{0.08f, 0.1f, 0.16f, 1};
constexpr int kGuideSortOrder = 40;  // over the screens, under their loading covers (50)

enum class Side { Left, Below };

Button* FindButton(Transform& root, const std::string& name) {
    if (root.GetGameObject().Name() == name)
        if (auto* b = root.GetGameObject().GetComponent<Button>()) return b;
    for (int i = 0; i < root.ChildCount(); ++i)
        if (Button* b = FindButton(*root.GetChild(i), name)) return b;
    return nullptr;
}

Image& Bar(RectTransform& parent, const char* name, Vector2 min, Vector2 max, Vector2 offMin, Vector2 offMax) {
    Image& bar = UIKit::Panel(parent, name, kGold);
    bar.sprite = nullptr;
    bar.raycastTarget = false;
    RectTransform& rt = bar.GetRectTransform();
    rt.SetAnchors(min, max);
    rt.SetOffsetMin(offMin);
    rt.SetOffsetMax(offMax);
    return bar;
}

// A gold frame a little outside its parent's edges, breathing.
void Frame(RectTransform& spot) {
    RectTransform& frame = CreateUIObject("Frame", &spot);
    frame.StretchToParent();
    const float out = 8, w = 5;
    Bar(frame, "Frame top", {0, 1}, {1, 1}, {-out, out - w}, {out, out});
    Bar(frame, "Frame bottom", {0, 0}, {1, 0}, {-out, -out}, {out, -out + w});
    Bar(frame, "Frame left", {0, 0}, {0, 1}, {-out, -out}, {-out + w, out});
    Bar(frame, "Frame right", {1, 0}, {1, 1}, {out - w, -out}, {out, out});
    frame.GetGameObject().AddComponent<PulsationAnimation>().maxScale = 1.08f;
}

// The words next to the button, with a pointer toward it.
void Hint(RectTransform& spot, const std::string& key, Side side) {
    RectTransform& hint = CreateUIObject("Hint", &spot);
    const Vector2 size{440, 96};
    const float gap = 34;
    Vector2 anchor, pivot, at, pointer;
    switch (side) {
    case Side::Left: anchor = {0, 0.5f}, pivot = {1, 0.5f}, at = {-gap, 0}, pointer = {1, 0.5f}; break;
    case Side::Below: anchor = {0.5f, 0}, pivot = {0.5f, 1}, at = {0, -gap}, pointer = {0.5f, 1}; break;
    }
    hint.SetAnchors(anchor, anchor);
    hint.SetPivot(pivot);
    hint.SetSizeDelta(size);
    hint.SetAnchoredPosition(at);
    // A turned square half under the panel: its other half points at the button.
    Image& tip = UIKit::Panel(hint, "Pointer", kGold);
    tip.sprite = nullptr;
    tip.raycastTarget = false;
    tip.GetRectTransform().SetAnchors(pointer, pointer);
    tip.GetRectTransform().SetSizeDelta({30, 30});
    tip.GetRectTransform().SetAnchoredPosition({0, 0});
    tip.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 45));
    Image& back = UIKit::Panel(hint, "Hint panel", kHintBack);
    back.raycastTarget = false;
    back.GetRectTransform().StretchToParent();
    Bar(back.GetRectTransform(), "Hint edge", {0, 0}, {0, 1}, {0, 0}, {6, 0});
    Text& text = UIKit::Label(back.GetRectTransform(), "Hint text", key, 26, TextAnchor::MiddleCenter);
    text.fontStyle = Font::Bold;
    text.raycastTarget = false;
    text.GetRectTransform().SetOffsetMin({18, 6});
    text.GetRectTransform().SetOffsetMax({-12, -6});
}

// The step's look, hidden until it starts: the dim with its hole, the frame and the hint.
template <class Step>
Step& MakeStep(RectTransform& canvas, int number, Button* button, const std::string& hintKey, Side side) {
    RectTransform& look = CreateUIObject("Tutorial step " + std::to_string(number), &canvas);
    look.StretchToParent();
    RectTransform& dim = CreateUIObject("Dim", &look);
    dim.StretchToParent();
    auto& mask = dim.GetGameObject().AddComponent<CutoutMaskUI>();
    RectTransform& spot = CreateUIObject("Spot", &look);
    Frame(spot);
    Hint(spot, hintKey, side);
    auto& step = canvas.GetGameObject().AddComponent<Step>();
    step.button = button;
    step.gameObjectToEnable = &look.GetGameObject();
    step._rectTransform = spot;
    if (button) {
        step._buttonRectTransform = button->GetGameObject().GetComponent<RectTransform>();
        mask.target = step._buttonRectTransform;
    }
    look.GetGameObject().SetActive(false);
    return step;
}

TutorialController& Controller(RectTransform& canvas) {
    auto& c = canvas.GetGameObject().AddComponent<TutorialController>();
    c._pricesConfig = &PricesConfig::Shared();
    c._showTutorialOnLevel = GuideSteps::kContainerJumpLevel;
    c._mapConfigsCollection = MapConfigsCollection::Shared();
    return c;
}

}  // namespace

TutorialController* GuideSteps::Garage(RectTransform& garageCanvas, std::function<void(const std::string&)> showCar) {
    Button* upgrade = FindButton(garageCanvas.GetTransform(), kUpgradeButton);
    Button* map = FindButton(garageCanvas.GetTransform(), kMapButton);
    if (!upgrade || !map) {
        Log::Warning("[GuideSteps] the garage has no engine upgrade or map button: no guide there");
        return nullptr;
    }
    RectTransform& canvas = UIKit::Canvas("Tutorial canvas", kGuideSortOrder);
    TutorialController& c = Controller(canvas);
    auto& upgradeStep = MakeStep<ClickOnlyOneButtonStep>(canvas, 1, upgrade, "tutorial.upgrade_engine", Side::Left);
    // The guide's condition and price are the guided car's; the button buys for the car on show.
    if (showCar) upgradeStep.prepare = [showCar] { showCar(TutorialController::kGuidedCar); };
    c._tutorialSteps.push_back({1, &upgradeStep});
    c._tutorialSteps.push_back({2, &MakeStep<ClickOnlyOneButtonStep>(canvas, 2, map, "tutorial.open_map", Side::Left)});
    return &c;
}

TutorialController* GuideSteps::Map(RectTransform& levelRows) {
    int modeIndex = -1, levelIndex = -1;
    const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
    for (std::size_t m = 0; m < modes.size() && modeIndex < 0; ++m)
        for (std::size_t l = 0; modes[m] && l < modes[m]->levels.size(); ++l)
            if (modes[m]->levels[l].scene == kContainerJumpLevel) {
                modeIndex = static_cast<int>(m);
                levelIndex = static_cast<int>(l);
                break;
            }
    if (modeIndex < 0) {
        Log::WarningFormat("[GuideSteps] {0} is in no mode: no guide on the map", kContainerJumpLevel);
        return nullptr;
    }
    RectTransform& canvas = UIKit::Canvas("Tutorial canvas", kGuideSortOrder);
    TutorialController& c = Controller(canvas);
    auto& step = MakeStep<ClickOnLevelTutorialStep>(canvas, 3, nullptr, "tutorial.pick_level", Side::Below);
    step._levelSlotsParent = levelRows;
    step._modeToClick = modeIndex;
    step._levelToClick = levelIndex;
    if (step.Init())
        if (auto* mask = step.gameObjectToEnable->GetComponentInChildren<CutoutMaskUI>(true))
            mask->target = step._buttonRectTransform;
    c._tutorialSteps.push_back({3, &step});
    return &c;
}

}  // namespace Game::Scripts::Tutorial
