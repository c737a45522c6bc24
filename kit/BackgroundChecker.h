#pragma once
// The cover shown while the application is in the background (paused, or
// on a phone without the focus), and the source of focus news for the kit's
// clock. One per process: it survives
// scene loads, and a second one removes itself.
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace RuvuveroderadUra {

class BackgroundChecker : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> canvas;  // the cover
    bool dontDestroyOnLoad = true;
    bool automatic = true;
    // True when the application got the focus or resumed, false when it lost it or paused.
    platform::Event<bool> onFocused;

    static BackgroundChecker* Instance();
    // The live checker, made (with its cover) when there is none.
    static BackgroundChecker& Ensure();

    void Awake() override;
    void OnDestroy() override;
    void Init();
    void ManualShowCanvas();
    void ManualHideCanvas();
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    void ShowCover(bool show);
    bool initialised_ = false;
};

}  // namespace RuvuveroderadUra
