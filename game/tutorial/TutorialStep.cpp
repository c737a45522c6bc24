#include "game/tutorial/TutorialStep.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace Game::Scripts::Tutorial {

using namespace platform;

void ClickOnlyOneButtonStep::Listen(Button* b, SubscriptionId& sub, std::function<void()> end) {
    if (!b) return;
    sub = b->onClick.Subscribe(*this, std::move(end));
}

void ClickOnlyOneButtonStep::StopListening(Ref<Button>& b, SubscriptionId& sub) {
    if (b && sub) b->onClick.Unsubscribe(sub);
    sub = 0;
}

void ClickOnlyOneButtonStep::StartStep() {
    if (running_) return;
    if (onlyIfActive && !onlyIfActive->ActiveInHierarchy()) return;  // pending: nothing moves the sequence on
    if (!button) {
        Log::WarningFormat("[{0}] tutorial step without a button waits", GetGameObject().Name());
        return;
    }
    // Before the button is judged: what it acts on may change its state.
    if (prepare) prepare();
    // A button that cannot be pressed (a locked slot) would leave the player under the dim with no way on.
    if (!button->Interactable()) return;
    running_ = true;
    Listen(button.Get(), buttonSub_, [this] { EndStep(); });
    if (!_buttonRectTransform) _buttonRectTransform = button->GetGameObject().GetComponent<RectTransform>();
    if (gameObjectToEnable) gameObjectToEnable->SetActive(true);
    Follow();
}

void ClickOnlyOneButtonStep::EndStep() {
    if (!running_) return;
    running_ = false;
    StopListening(button, buttonSub_);
    if (gameObjectToEnable) gameObjectToEnable->SetActive(false);
    OnStepCompleted.Invoke();
}

void ClickOnlyOneButtonStep::LateUpdate() {
    if (running_) Follow();
}

void ClickOnlyOneButtonStep::OnDestroy() { StopListening(button, buttonSub_); }

void ClickOnlyOneButtonStep::Follow() {
    if (!_hasOutline || !_rectTransform || !_buttonRectTransform) return;
    const Rect target = _buttonRectTransform->ScreenRect();
    RectTransform& own = *_rectTransform;
    RectTransform* parent = own.ParentRect();
    // Screen pixels into the parent's units: the two may sit in canvases of different scales.
    Vector2 origin{0, 0};
    float scale = 1.0f;
    if (parent) {
        const Rect area = parent->ScreenRect();
        const float width = parent->GetRect().width;
        if (width > 0.0f && area.width > 0.0f) scale = area.width / width;
        origin = area.Min();
    }
    own.SetAnchors({0, 0}, {0, 0});
    own.SetPivot({0.5f, 0.5f});
    own.SetSizeDelta({target.width / scale, target.height / scale});
    own.SetAnchoredPosition((target.Center() - origin) / scale);
}

void ClickOnlyOneActiveButtonStep::StartStep() {
    if (running_) return;
    StartRoutine(Begin());
}

Routine ClickOnlyOneActiveButtonStep::Begin() {
    co_await WaitForSecondsRealtime(startDelay);
    if (shouldBeActive && shouldBeActive->ActiveInHierarchy()) {
        ClickOnlyOneButtonStep::StartStep();
    } else if (shouldBeActive2 && shouldBeActive2->ActiveInHierarchy() && button2) {
        running_ = true;
        Listen(button2.Get(), button2Sub_, [this] { EndStep2(); });
        if (gameObjectToEnable2) gameObjectToEnable2->SetActive(true);
    }
}

void ClickOnlyOneActiveButtonStep::EndStep2() {
    if (!running_) return;
    running_ = false;
    StopListening(button2, button2Sub_);
    if (gameObjectToEnable2) gameObjectToEnable2->SetActive(false);
    OnStepCompleted.Invoke();
}

void ClickOnlyOneActiveButtonStep::OnDestroy() {
    ClickOnlyOneButtonStep::OnDestroy();
    StopListening(button2, button2Sub_);
}

std::string ClickOnLevelTutorialStep::SlotName(int modeIndex, int levelIndex) {
    return Format("Level_{0}_{1}", modeIndex + 1, levelIndex + 1);
}

bool ClickOnLevelTutorialStep::Init() {
    Transform* slot = _levelSlotsParent ? _levelSlotsParent->GetTransform().Find(SlotName(_modeToClick, _levelToClick))
                                        : nullptr;
    Button* b = slot ? slot->GetGameObject().GetComponent<Button>() : nullptr;
    if (!b) {
        Log::WarningFormat("[ClickOnLevelTutorialStep] the map has no slot {0}", SlotName(_modeToClick, _levelToClick));
        return false;
    }
    button = b;
    _buttonRectTransform = b->GetGameObject().GetComponent<RectTransform>();
    if (_outline) {
        _outline->GetTransform().SetParent(&slot->GetTransform(), false);
        _outline->SetAnchors({0, 0}, {1, 1});
        _outline->SetPivot({0.5f, 0.5f});
        _outline->SetSizeDelta({0, 0});
        _outline->SetAnchoredPosition({0, 0});
    }
    return true;
}

}  // namespace Game::Scripts::Tutorial
