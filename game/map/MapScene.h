#pragma once
// The map: one row per mode, one slot per level, each with its picture, its
// best result and a lock where the player has not got yet. A slot starts its
// level with the selected car; Back returns to the garage. The game is frozen
// while the map is open.
#include <memory>
#include <string>
#include <vector>

#include "game/level/MapConfig.h"
#include "game/map/MapProgress.h"
#include "game/level/Singleton.h"
#include "platform/core/Color.h"

namespace platform {
class Button;
class GameObject;
class Image;
class RawImage;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Texture;
class World;
}  // namespace platform

namespace Game {

class LevelPictureStudio;

class LevelSlot : public platform::Behaviour {
public:
    platform::Ref<platform::Text> levelName;
    platform::Ref<platform::Text> bestScore;
    platform::Ref<platform::RawImage> levelImage;
    platform::Ref<platform::Text> pictureName;  // the plain slot's name, until a picture comes
    platform::Ref<platform::GameObject> lockIcon;
    platform::Ref<platform::GameObject> completedMark;
    platform::Ref<platform::GameObject> skull;  // the level needs checkpoints
    platform::Ref<platform::Button> button;

    void Init(int modeIndex, MapConfigPtr mode, const SlotProgress& progress);
    void SetPicture(std::shared_ptr<platform::Texture> picture);
    void Click();

    int ModeIndex() const { return modeIndex_; }
    int LevelIndex() const { return progress_.levelIndex; }
    const SlotProgress& Progress() const { return progress_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void RefreshTexts();
    MapConfigPtr mode_;
    int modeIndex_ = 0;
    SlotProgress progress_;
    platform::SubscriptionId languageSub_ = 0;
};

class MapController : public Singleton<MapController> {
public:
    static constexpr const char* kSceneName = "Map";
    static constexpr const char* kBack = "Back";

    platform::Ref<platform::ScrollRect> levelsScrollRect;
    platform::Ref<platform::RectTransform> content;
    platform::Ref<platform::GameObject> loadingCanvas;
    platform::Ref<platform::Text> hint;
    platform::Ref<platform::GameObject> picturesProgress;
    platform::Ref<platform::Text> picturesText;
    platform::Ref<platform::Slider> picturesBar;
    platform::Ref<LevelPictureStudio> studio;
    std::vector<platform::Ref<LevelSlot>> slots;
    std::vector<ModeProgress> progress;

    static void Register(platform::World& world);
    // Builds the map into the scene being loaded.
    static void Build();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Scrolls to the player's place in a mode (the next level to play).
    void ScrollToMode(int modeIndex);
    void GoBack();
    void ShowLoading();

private:
    void ScrollStep();
    float target_ = -1.0f;
    int framesSinceStart_ = 0;
    bool leaving_ = false;
};

}  // namespace Game
