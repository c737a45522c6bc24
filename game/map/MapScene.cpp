#include "game/map/MapScene.h"

#include <algorithm>
#include <cmath>

#include "game/economy/Wallet.h"
#include "progress/SaveController.h"
#include "game/map/LevelPictures.h"
#include "game/scenes/StartScreen.h"
#include "game/screens/BackKey.h"
#include "game/screens/UIKit.h"
#include "game/tutorial/GuideSteps.h"
#include "game/screens/Widgets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/text/Localization.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"

namespace Game {

using namespace platform;

namespace {

// Canvas units (1280 x 720 reference).
constexpr float kRowHeight = 150, kRowGap = 10;
constexpr float kHeaderWidth = 190;
constexpr float kSlotWidth = 184, kSlotGap = 8;
constexpr float kPictureHeight = kSlotWidth * 9.0f / 16.0f - 4;

const Color kSlotBack{0.13f, 0.15f, 0.21f, 1};
const Color kLocked{0.3f, 0.3f, 0.34f, 1};

Color Dim(Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

float SlotX(int levelIndex) { return kHeaderWidth + kSlotGap + levelIndex * (kSlotWidth + kSlotGap); }
float RowY(int row) { return row * (kRowHeight + kRowGap); }

// A padlock drawn from two rounded shapes.
GameObject& Padlock(RectTransform& parent) {
    Image& shade = UIKit::Panel(parent, "Lock", Color(0.02f, 0.03f, 0.06f, 0.62f));
    shade.GetRectTransform().StretchToParent();
    shade.raycastTarget = false;
    Image& ring = UIKit::Panel(shade.GetRectTransform(), "Lock shackle", Color(0.85f, 0.87f, 0.9f, 1));
    UIKit::Place(ring.GetRectTransform(), {0.5f, 0.5f}, {0, 20}, {34, 36});
    Image& hole = UIKit::Panel(ring.GetRectTransform(), "Lock shackle hole", Color(0.1f, 0.11f, 0.15f, 1));
    UIKit::Place(hole.GetRectTransform(), {0.5f, 0.5f}, {0, -4}, {18, 26});
    Image& body = UIKit::Panel(shade.GetRectTransform(), "Lock body", Color(0.95f, 0.75f, 0.2f, 1));
    UIKit::Place(body.GetRectTransform(), {0.5f, 0.5f}, {0, -4}, {50, 36});
    for (Image* i : {&ring, &hole, &body}) i->raycastTarget = false;
    return shade.GetGameObject();
}

GameObject& Badge(RectTransform& parent, const std::string& name, const std::string& key, Color color,
                  Vector2 anchor, Vector2 pos, float width) {
    Image& badge = UIKit::Panel(parent, name, color);
    badge.raycastTarget = false;
    UIKit::Place(badge.GetRectTransform(), anchor, pos, {width, 24});
    UIKit::Label(badge.GetRectTransform(), name + " text", key, 16);
    return badge.GetGameObject();
}

}  // namespace

// --- LevelSlot ---------------------------------------------------------------

void LevelSlot::Init(int modeIndex, MapConfigPtr mode, const SlotProgress& progress) {
    modeIndex_ = modeIndex;
    mode_ = std::move(mode);
    progress_ = progress;
    if (lockIcon) lockIcon->SetActive(!progress.playable);
    if (completedMark) completedMark->SetActive(progress.completed);
    const bool checkpoints = mode_ && progress.levelIndex < static_cast<int>(mode_->levels.size()) &&
                             mode_->levels[static_cast<std::size_t>(progress.levelIndex)].requireCheckpoints;
    if (skull) skull->SetActive(checkpoints);
    if (button) {
        button->SetInteractable(progress.playable);
        if (progress.playable) button->onClick.Subscribe(*this, [this] { Click(); });
    }
    RefreshTexts();
}

void LevelSlot::SetPicture(std::shared_ptr<Texture> picture) {
    if (!picture || !levelImage) return;
    levelImage->texture = std::move(picture);
    levelImage->SetColor(progress_.playable ? Color::white : Color(0.7f, 0.7f, 0.7f, 1));
    if (pictureName) pictureName->GetGameObject().SetActive(false);
}

void LevelSlot::Click() {
    if (!progress_.playable) return;
    if (MapController* map = MapController::Instance()) map->ShowLoading();
    Time::SetTimeScale(1.0f);
    AudioListener::pause = false;
    StartScreen::StartLevel(modeIndex_, progress_.levelIndex + 1);
}

void LevelSlot::OnEnable() {
    RefreshTexts();
    languageSub_ = Localization::LanguageChanged().Subscribe(*this, [this](const std::string&) { RefreshTexts(); });
}

void LevelSlot::OnDisable() { Localization::LanguageChanged().Unsubscribe(languageSub_); }

void LevelSlot::RefreshTexts() {
    if (!mode_ || progress_.levelIndex >= static_cast<int>(mode_->levels.size())) return;
    const Level& level = mode_->levels[static_cast<std::size_t>(progress_.levelIndex)];
    // No id on screen: a level without a translation shows its number.
    std::string name;
    if (!Localization::TryTranslate(level.levelName, name) || name.empty())
        name = Format("{0} {1}", Localization::Translate("Level"), progress_.levelIndex + 1);
    const std::string numbered = Format("{0}-{1}  {2}", modeIndex_ + 1, progress_.levelIndex + 1, name);
    if (levelName) levelName->SetText(numbered);
    if (pictureName) pictureName->SetText(name);
    if (bestScore) bestScore->SetText(MapProgress::BestText(progress_));
}

// --- MapController -----------------------------------------------------------

void MapController::Register(World& world) {
    world.RegisterScene({kSceneName, nullptr, [](Scene, const std::shared_ptr<void>&) { Build(); }});
}

void MapController::Build() {
    auto& camObject = GameObject::Create("Map camera");
    auto& cam = camObject.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {0.07f, 0.08f, 0.12f, 1};
    cam.cullingMask = 0;  // the screen is all UI; the level pictures draw through their own camera

    RectTransform& root = UIKit::Canvas("Map canvas", 0);
    auto& map = root.GetGameObject().AddComponent<MapController>();
    map.studio = &root.GetGameObject().AddComponent<LevelPictureStudio>();
    root.GetGameObject().AddComponent<BackAction>().action = [] {
        if (MapController* m = MapController::Instance()) m->GoBack();
    };

    Button& back = UIKit::Button(root, kBack, "map.back", Color(0.2f, 0.45f, 0.8f));
    UIKit::Place(UIKit::Rect(back), {0, 1}, {24, -16}, {200, 60});
    back.onClick.Subscribe(map, [&map] { map.GoBack(); });
    Text& title = UIKit::Label(root, "Map title", "map.title", 40);
    UIKit::Place(title.GetRectTransform(), {0.5f, 1}, {0, -16}, {600, 60});
    Text& coins = UIKit::Label(root, "Coins", "start.money", 30, TextAnchor::MiddleRight, Color(1, 0.85f, 0.2f));
    coins.GetComponent<UIKit::LocalizedText>()->Set("start.money", platform::Localization::Number(Wallet::Money()));
    UIKit::Place(coins.GetRectTransform(), {1, 1}, {-30, -20}, {360, 50});

    Image& view = UIKit::Panel(root, "Levels view", Color(0.1f, 0.11f, 0.16f, 1));
    RectTransform& viewRect = view.GetRectTransform();
    viewRect.SetAnchors({0, 0}, {1, 1});
    viewRect.SetOffsetMin({16, 126});
    viewRect.SetOffsetMax({-16, -90});
    view.GetGameObject().AddComponent<RectMask2D>();
    auto& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    scroll.movementType = ScrollRect::MovementType::Clamped;
    RectTransform& content = CreateUIObject("Modes", &viewRect);
    content.SetAnchors({0, 1}, {0, 1});
    content.SetPivot({0, 1});
    content.SetAnchoredPosition({0, 0});
    scroll.content = content;
    map.levelsScrollRect = scroll;
    map.content = content;

    const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
    map.progress = MapProgress::Compute(modes, SavedProgress::FromSave());
    int widest = 0, row = 0;
    for (const ModeProgress& mp : map.progress) {
        const MapConfigPtr& mode = modes[static_cast<std::size_t>(mp.modeIndex)];
        if (!mode->enabled || mode->levels.empty()) {
            Log::ErrorFormat("Invalid map config! Mode {0} ({1}) is {2} and is left off the map", mp.modeIndex + 1,
                             mode->modeName, mode->enabled ? "empty" : "disabled");
            continue;
        }
        const float y = -RowY(row++);
        const Color colour = mp.unlocked ? mode->backgroundColor : kLocked;
        // The row's head: the mode's name; tapping it brings the player's place in the mode into view.
        Button& head = UIKit::Button(content, Format("Mode_{0}", mp.modeIndex + 1), "", Dim(colour, 0.85f));
        UIKit::Place(UIKit::Rect(head), {0, 1}, {0, y}, {kHeaderWidth, kRowHeight});
        UIKit::Rect(head).SetPivot({0, 1});
        UIKit::Rect(head).SetAnchoredPosition({0, y});
        if (Text* caption = head.GetComponentInChildren<Text>()) {
            caption->GetGameObject().AddComponent<UIKit::LocalizedText>().Set(mode->modeName);
            caption->fontSize = 28;
            caption->GetRectTransform().SetOffsetMin({8, 40});
            caption->GetRectTransform().SetOffsetMax({-8, -8});
        }
        int done = 0;
        for (const SlotProgress& s : mp.slots) done += s.completed ? 1 : 0;
        Text& count = UIKit::Label(UIKit::Rect(head), "Mode progress", mp.unlocked ? "map.mode_progress" : "map.locked",
                                   20, TextAnchor::MiddleCenter, Color(1, 1, 1, 0.85f));
        count.GetComponent<UIKit::LocalizedText>()->Set(mp.unlocked ? "map.mode_progress" : "map.locked",
                                                        Format("{0}/{1}", done, mp.slots.size()));
        UIKit::Place(count.GetRectTransform(), {0.5f, 0}, {0, 8}, {kHeaderWidth - 10, 30});
        const int modeIndex = mp.modeIndex;
        head.onClick.Subscribe(map, [&map, modeIndex] { map.ScrollToMode(modeIndex); });

        for (const SlotProgress& s : mp.slots) {
            const Level& level = mode->levels[static_cast<std::size_t>(s.levelIndex)];
            Button& b = UIKit::Button(content, Format("Level_{0}_{1}", mp.modeIndex + 1, s.levelIndex + 1), "",
                                      s.completed ? Dim(mode->backgroundColor, 0.7f) : kSlotBack);
            RectTransform& rt = UIKit::Rect(b);
            rt.SetAnchors({0, 1}, {0, 1});
            rt.SetPivot({0, 1});
            rt.SetSizeDelta({kSlotWidth, kRowHeight});
            rt.SetAnchoredPosition({SlotX(s.levelIndex), y});
            auto& slot = b.GetGameObject().AddComponent<LevelSlot>();
            slot.button = &b;
            RectTransform& picArea = CreateUIObject("Picture", &rt);
            picArea.SetAnchors({0, 1}, {1, 1});
            picArea.SetPivot({0.5f, 1});
            picArea.SetSizeDelta({-8, kPictureHeight});
            picArea.SetAnchoredPosition({0, -4});
            auto& picture = picArea.GetGameObject().AddComponent<RawImage>();
            picture.SetColor(Dim(colour, 0.6f));
            picture.raycastTarget = false;
            slot.levelImage = picture;
            slot.pictureName = &UIKit::Label(picArea, "Picture name", "", 22);
            Text& name = UIKit::Label(rt, "Level name", "", 17, TextAnchor::MiddleLeft);
            UIKit::Place(name.GetRectTransform(), {0, 0}, {8, 32}, {kSlotWidth - 12, 22});
            name.GetRectTransform().SetPivot({0, 0.5f});
            slot.levelName = name;
            Text& best = UIKit::Label(rt, "Best", "", 16, TextAnchor::MiddleLeft, Color(1, 0.85f, 0.3f));
            UIKit::Place(best.GetRectTransform(), {0, 0}, {8, 4}, {kSlotWidth - 12, 20});
            best.GetRectTransform().SetPivot({0, 0});
            slot.bestScore = best;
            slot.completedMark = &Badge(rt, "Completed", "map.completed", Color(0.2f, 0.66f, 0.34f, 1), {1, 1},
                                        {-6, -8}, 96);
            UIKit::Rect(*slot.completedMark->GetComponent<Image>()).SetPivot({1, 1});
            slot.skull = &Badge(rt, "Checkpoint level", "map.checkpoints", Color(0.8f, 0.25f, 0.2f, 1), {0, 1},
                                {6, -8}, 110);
            UIKit::Rect(*slot.skull->GetComponent<Image>()).SetPivot({0, 1});
            slot.lockIcon = &Padlock(rt);
            slot.Init(mp.modeIndex, mode, s);
            map.slots.emplace_back(&slot);

            if (auto cached = LevelPictures::Cached(level.scene)) {
                slot.SetPicture(cached);
            } else if (LevelPictures::CanDraw()) {
                Ref<LevelSlot> target = slot;
                map.studio->Request(level, [target](std::shared_ptr<Texture> t) {
                    if (target) target->SetPicture(std::move(t));
                });
            }
        }
        widest = std::max(widest, static_cast<int>(mp.slots.size()));
    }
    content.SetSizeDelta({SlotX(widest), std::max(0.0f, RowY(row) - kRowGap)});
    // The guide's last step points at the container-jump level's slot.
    Scripts::Tutorial::GuideSteps::Map(content);

    // The bottom strip: pictures being drawn (their view at the left), and hints.
    RectTransform& strip = CreateUIObject("Pictures progress", &root);
    strip.SetAnchors({0, 0}, {1, 0});
    strip.SetPivot({0.5f, 0});
    strip.SetSizeDelta({0, 112});
    strip.SetAnchoredPosition({0, 6});
    RectTransform& pictureView = CreateUIObject("Picture view", &strip);
    pictureView.SetAnchors({0, 0}, {0, 0});
    pictureView.SetPivot({0, 0});
    pictureView.SetSizeDelta({192, 108});
    pictureView.SetAnchoredPosition({16, 2});
    map.studio->viewArea = pictureView;
    Text& drawing = UIKit::Label(strip, "Pictures text", "map.pictures", 22, TextAnchor::MiddleLeft);
    UIKit::Place(drawing.GetRectTransform(), {0, 0.5f}, {228, 18}, {520, 36});
    drawing.GetRectTransform().SetPivot({0, 0.5f});
    Image& barBack = UIKit::Panel(strip, "Pictures bar", Color(0, 0, 0, 0.5f));
    UIKit::Place(barBack.GetRectTransform(), {0, 0.5f}, {228, -18}, {420, 14});
    barBack.GetRectTransform().SetPivot({0, 0.5f});
    auto& bar = barBack.GetGameObject().AddComponent<Slider>();
    bar.SetInteractable(false);
    Image& fill = UIKit::Panel(barBack.GetRectTransform(), "Fill", Color(1, 0.75f, 0.15f, 1));
    fill.GetRectTransform().StretchToParent();
    fill.raycastTarget = false;
    bar.fillRect = &fill.GetRectTransform();
    bar.SetValueWithoutNotify(0.0f);
    map.picturesProgress = &strip.GetGameObject();
    map.picturesText = drawing;
    map.picturesBar = bar;
    strip.GetGameObject().SetActive(map.studio->Busy());
    map.studio->progress.Subscribe(map, [&map](int drawn, int total) {
        if (map.picturesBar) map.picturesBar->SetValueWithoutNotify(total > 0 ? static_cast<float>(drawn) / total : 1);
        if (map.picturesText)
            map.picturesText->GetComponent<UIKit::LocalizedText>()->Set("map.pictures", Format("{0}/{1}", drawn, total));
        if (drawn >= total && map.picturesProgress) map.picturesProgress->SetActive(false);
    });
    if (map.studio->Busy())
        drawing.GetComponent<UIKit::LocalizedText>()->Set("map.pictures", Format("0/{0}", map.studio->Total()));

    Text& hint = UIKit::Label(root, "Map hint", "", 24, TextAnchor::MiddleRight, Color(1, 0.85f, 0.5f));
    UIKit::Place(hint.GetRectTransform(), {1, 0}, {-30, 60}, {560, 40});
    hint.GetRectTransform().SetPivot({1, 0.5f});
    map.hint = hint;

    RectTransform& cover = UIKit::Canvas("Map loading", 50);
    Image& shade = UIKit::Panel(cover, "Loading cover", Color(0.07f, 0.08f, 0.12f, 0.96f));
    shade.GetRectTransform().StretchToParent();
    UIKit::Label(shade.GetRectTransform(), "Loading text", "finish.loading", 40);
    shade.GetGameObject().AddComponent<CanvasGroup>();
    auto& fade = shade.GetGameObject().AddComponent<CanvasGroupAlpha>();
    fade.speed = 8.0f;
    map.loadingCanvas = &cover.GetGameObject();
    cover.GetGameObject().SetActive(false);
}

void MapController::Start() {
    // The game stands still behind the map.
    Time::SetTimeScale(0.0f);
    AudioListener::pause = true;
}

void MapController::OnDestroy() {
    Time::SetTimeScale(1.0f);
    AudioListener::pause = false;
}

void MapController::Update() {
    // The layout settles in the first frames; then the rows are fitted to the
    // view's height (a wide phone has less of it) and the map scrolls to where the player is.
    if (++framesSinceStart_ == 2 && levelsScrollRect && content) {
        const float viewH = levelsScrollRect->GetComponent<RectTransform>()->Height();
        const float rowsH = content->GetRect().height;
        const float fit = rowsH > 0 && viewH > 0 ? std::min(1.0f, viewH / rowsH) : 1.0f;
        content->GetTransform().SetLocalScale(Vector3{fit, fit, 1});
    }
    if (framesSinceStart_ == 3) {
        int current = 0;
        for (const ModeProgress& m : progress)
            if (m.unlocked) current = m.modeIndex;
        ScrollToMode(current);
    }
    ScrollStep();
}

void MapController::ScrollToMode(int modeIndex) {
    const ModeProgress* mode = nullptr;
    for (const ModeProgress& m : progress)
        if (m.modeIndex == modeIndex) mode = &m;
    if (!mode || mode->slots.empty()) return;
    const auto& configs = MapConfigsCollection::Shared()->CurrentMapConfigs();
    if (hint) {
        hint->SetText("");
        if (!mode->unlocked && modeIndex > 0 && modeIndex - 1 < static_cast<int>(configs.size()))
            hint->SetText(Format(Localization::Translate("map.mode_locked"),
                                 Localization::Translate(configs[static_cast<std::size_t>(modeIndex - 1)]->modeName)));
    }
    // The mode being played: the saved count; a finished one: its last level.
    const bool finished = std::all_of(mode->slots.begin(), mode->slots.end(),
                                      [](const SlotProgress& s) { return s.playable; });
    const int count = finished ? static_cast<int>(mode->slots.size()) - 1
                               : SaveController::GetCompletedLevels(configs[static_cast<std::size_t>(modeIndex)]->trackID);
    const int slot = MapProgress::ScrollSlot(count, static_cast<int>(mode->slots.size()));
    if (!levelsScrollRect || !content) return;
    const float scale = content->GetTransform().LocalScale().x;
    const float viewW = levelsScrollRect->GetComponent<RectTransform>()->Width();
    const float range = content->GetRect().width * scale - viewW;
    if (range <= 0) return;
    // Only as far as needed to show the slot and the one after it: the row's
    // name stays in view while the player's place is near its start.
    const int after = std::min(slot + 1, static_cast<int>(mode->slots.size()) - 1);
    target_ = Mathf::Clamp01(((SlotX(after) + kSlotWidth + kSlotGap) * scale - viewW) / range);
}

void MapController::ScrollStep() {
    if (target_ < 0 || !levelsScrollRect) return;
    if (levelsScrollRect->Dragging() || Input::TouchCount() > 0) {
        target_ = -1;
        return;
    }
    const float pos = levelsScrollRect->HorizontalNormalizedPosition();
    if (std::fabs(target_ - pos) <= 0.01f) {
        levelsScrollRect->SetHorizontalNormalizedPosition(target_);
        target_ = -1;
        return;
    }
    levelsScrollRect->SetHorizontalNormalizedPosition(pos + (target_ - pos) * Mathf::Clamp01(Time::UnscaledDeltaTime() * 5));
}

void MapController::ShowLoading() {
    if (loadingCanvas) loadingCanvas->SetActive(true);
    // Before the next scene builds: the view's sky and fog go now, not with the map.
    if (studio) studio->Stop();
}

void MapController::GoBack() {
    if (leaving_) return;
    leaving_ = true;
    ShowLoading();
    Time::SetTimeScale(1.0f);
    AudioListener::pause = false;
    SceneManager::LoadScene(Screens::Garage());
}

}  // namespace Game
