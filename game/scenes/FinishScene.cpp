#include "game/scenes/FinishScene.h"

#include "game/level/run/FinishController.h"
#include "game/screens/CoinIcon.h"
#include "game/screens/CoinsAnimation.h"
#include "game/screens/LeaderboardUI.h"
#include "game/screens/MoneyView.h"
#include "game/screens/UIKit.h"
#include "game/screens/run/CurrentScoreView.h"
#include "game/screens/run/LoseScreen.h"
#include "game/screens/run/WinScreen.h"
#include "kit/AppRating.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"

namespace Game {

using namespace platform;

namespace {

const Color kPanel{0.09f, 0.11f, 0.17f, 0.94f};
const Color kRow{1, 1, 1, 0.06f};
using UIKit::kGold;
using UIKit::kGreen;
using UIKit::kBlue;
const Color kOrange{0.95f, 0.55f, 0.12f, 1};
using UIKit::kSoft;

// Anchored to the top edge of its parent, `y` down from it.
void PlaceTop(RectTransform& rt, float y, Vector2 size) {
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetAnchoredPosition({0, y});
    rt.SetSizeDelta(size);
}

Text& CoinLabel(RectTransform& parent, const char* name, float size, TextAnchor align, Color color) {
    Text& t = UIKit::Label(parent, name, "", size, align, color);
    CoinIcon::Use(t);
    return t;
}

// A button whose caption the screen writes (markup with coins).
Button& CoinButton(RectTransform& parent, const char* name, Color color, Text*& caption) {
    Button& b = UIKit::Button(parent, name, "", color);
    b.transition = Selectable::Transition::Scale;
    caption = b.GetComponentInChildren<Text>();
    if (caption) {
        CoinIcon::Use(*caption);
        caption->fontSize = 30;
        caption->fontStyle = Font::Bold;
    }
    return b;
}

Button& KeyButton(RectTransform& parent, const char* name, const char* key, Color color) {
    Button& b = UIKit::Button(parent, name, key, color);
    b.transition = Selectable::Transition::Scale;
    if (auto* caption = b.GetComponentInChildren<Text>()) {
        caption->fontSize = 30;
        caption->fontStyle = Font::Bold;
    }
    return b;
}

// A thin bar with a fill, for showing a fraction.
Slider& FractionBar(RectTransform& parent, const char* name, Color back, Color fill) {
    Image& bg = UIKit::Panel(parent, name, back);
    bg.raycastTarget = false;
    auto& slider = bg.GetGameObject().AddComponent<Slider>();
    slider.SetInteractable(false);
    Image& f = UIKit::Panel(bg.GetRectTransform(), "Fill", fill);
    f.raycastTarget = false;
    f.GetRectTransform().StretchToParent();
    slider.fillRect = &f.GetRectTransform();
    slider.SetValueWithoutNotify(0.0f);
    return slider;
}

Template RewardLine() {
    return {"Reward line", [](GameObject& root) {
                RectTransform& rt = RectOf(root);
                rt.SetSizeDelta({520, 50});
                auto& element = root.AddComponent<LayoutElement>();
                element.preferredHeight = 50;
                Image& bg = UIKit::Panel(rt, "Back", kRow);
                bg.raycastTarget = false;
                bg.GetRectTransform().StretchToParent();
                Text& text = CoinLabel(rt, "Text", 28, TextAnchor::MiddleLeft, Color::white);
                text.GetRectTransform().SetOffsetMin({18, 0});
                text.GetRectTransform().SetOffsetMax({-14, 0});
            }};
}

WinScreen& BuildWin(RectTransform& root, FinishController& finish) {
    RectTransform& winRoot = CreateUIObject("Win screen", &root);
    winRoot.StretchToParent();
    auto& win = winRoot.GetGameObject().AddComponent<WinScreen>();

    // While the wrecked car settles: a banner at the top leaves the car in view.
    Image& damageWindow = UIKit::Panel(winRoot, "Damage bonus window", kPanel);
    damageWindow.raycastTarget = false;
    PlaceTop(damageWindow.GetRectTransform(), -22, {580, 132});
    Text& banner = UIKit::Label(damageWindow.GetRectTransform(), "Title", "finish.win", 44, TextAnchor::UpperCenter,
                                Color(0.5f, 0.95f, 0.55f));
    banner.fontStyle = Font::Bold;
    banner.GetRectTransform().SetOffsetMax({0, -12});
    Text& damage = CoinLabel(damageWindow.GetRectTransform(), "Damage bonus", 34, TextAnchor::LowerCenter, kGold);
    damage.GetRectTransform().SetOffsetMin({0, 16});
    damageWindow.GetGameObject().SetActive(false);

    Image& rewardWindow = UIKit::Panel(winRoot, "Reward window", kPanel);
    RectTransform& panel = rewardWindow.GetRectTransform();
    UIKit::Place(panel, {0.5f, 0.5f}, {0, -10}, {620, 560});
    Text& title = UIKit::Label(panel, "Title", "finish.win", 46, TextAnchor::MiddleCenter, Color(0.5f, 0.95f, 0.55f));
    title.fontStyle = Font::Bold;
    PlaceTop(title.GetRectTransform(), -16, {580, 62});
    Text& score = UIKit::Label(panel, "Score", "", 22, TextAnchor::MiddleCenter, kSoft);
    PlaceTop(score.GetRectTransform(), -78, {580, 32});

    RectTransform& list = CreateUIObject("Reward list", &panel);
    PlaceTop(list, -122, {540, 224});
    // Pivot in the middle: the flying coins start from the middle of the list.
    list.SetPivot({0.5f, 0.5f});
    list.SetAnchoredPosition({0, -122 - 112});
    auto& layout = list.GetGameObject().AddComponent<VerticalLayoutGroup>();
    layout.spacing = 8;
    layout.childForceExpandWidth = true;
    layout.childControlHeight = true;

    Image& divider = UIKit::Panel(panel, "Divider", Color(1, 1, 1, 0.18f));
    divider.raycastTarget = false;
    PlaceTop(divider.GetRectTransform(), -356, {540, 2});
    Text& total = CoinLabel(panel, "Total", 36, TextAnchor::MiddleLeft, kGold);
    total.fontStyle = Font::Bold;
    PlaceTop(total.GetRectTransform(), -366, {522, 60});

    Text* takeCaption = nullptr;
    Button& take = CoinButton(panel, "Take", kGreen, takeCaption);
    UIKit::Place(UIKit::Rect(take), {0.5f, 0}, {-146, 26}, {268, 84});
    Text* doubleCaption = nullptr;
    Button& twice = CoinButton(panel, "DoubleReward", kOrange, doubleCaption);
    UIKit::Place(UIKit::Rect(twice), {0.5f, 0}, {146, 26}, {268, 84});
    if (doubleCaption) doubleCaption->GetRectTransform().SetOffsetMin({40, 0});
    Text& play = UIKit::Label(UIKit::Rect(twice), "Watch ad", "", 30, TextAnchor::MiddleLeft);
    play.SetText("\xE2\x96\xB6");  // a play triangle: this one shows an ad
    play.GetRectTransform().SetOffsetMin({22, 0});
    Image& badge = UIKit::Panel(UIKit::Rect(twice), "Badge", Color(0.85f, 0.18f, 0.22f, 1));
    badge.raycastTarget = false;
    UIKit::Place(badge.GetRectTransform(), {1, 1}, {14, 16}, {62, 38});
    Text& badgeText = UIKit::Label(badge.GetRectTransform(), "Text", "", 24);
    badgeText.fontStyle = Font::Bold;
    badgeText.SetText("x2");
    rewardWindow.GetGameObject().SetActive(false);

    win._totalRewardText = &total;
    win._totalRewardTextOnButton = takeCaption;
    win._takeRewardText = doubleCaption;
    win._damageBonusText = &damage;
    win._scoreText = &score;
    win._reason = {{RewardReason::LevelCompletion, "Level completed"},
                   {RewardReason::TimeBonus, "Time bonus"},
                   {RewardReason::SpeedBonus, "Speed bonus"},
                   {RewardReason::DamageBonus, "Damage bonus"}};
    win._rewardListItemPrefab = RewardLine();
    win._rewardList = &list;
    win._takeButton = &take;
    win._watchAdButton = &twice;
    win._rewardWindow = &rewardWindow.GetGameObject();
    win._damageBonusWindow = &damageWindow.GetGameObject();

    finish.winScreenRoot = &winRoot.GetGameObject();
    finish.winScreenRootTransform = &winRoot;
    finish.winScreen = &win;
    winRoot.GetGameObject().SetActive(false);
    return win;
}

LoseScreen& BuildLose(RectTransform& root, FinishController& finish) {
    Image& back = UIKit::Panel(root, "Lose screen", kPanel);
    RectTransform& panel = back.GetRectTransform();
    UIKit::Place(panel, {0.5f, 0.5f}, {0, -10}, {600, 540});
    auto& lose = back.GetGameObject().AddComponent<LoseScreen>();

    Text& title = UIKit::Label(panel, "Title", "finish.lose", 46, TextAnchor::MiddleCenter, Color(1, 0.6f, 0.42f));
    title.fontStyle = Font::Bold;
    PlaceTop(title.GetRectTransform(), -16, {560, 62});
    Text& completion = UIKit::Label(panel, "Completion", "", 52, TextAnchor::MiddleCenter);
    completion.fontStyle = Font::Bold;
    PlaceTop(completion.GetRectTransform(), -88, {560, 70});
    auto& scoreView = completion.GetGameObject().AddComponent<CurrentScoreView>();
    scoreView.scoreText = &completion;
    scoreView.scoreTextKey = "finish.completion";

    // The level's best behind this run's distance.
    Slider& best = FractionBar(panel, "Best bar", Color(0, 0, 0, 0.5f), Color(1.0f, 0.84f, 0.3f, 0.45f));
    PlaceTop(UIKit::Rect(best), -172, {520, 20});
    Slider& run = FractionBar(UIKit::Rect(best), "Run bar", Color(0, 0, 0, 0), Color(0.3f, 0.8f, 0.42f, 1));
    UIKit::Rect(run).StretchToParent();

    Text& bestText = UIKit::Label(panel, "Best", "", 24, TextAnchor::MiddleLeft, kGold);
    PlaceTop(bestText.GetRectTransform(), -200, {520, 36});
    Text& distance = UIKit::Label(panel, "Distance", "", 24, TextAnchor::MiddleRight, kSoft);
    PlaceTop(distance.GetRectTransform(), -200, {520, 36});

    Image& rewardBack = UIKit::Panel(panel, "Reward", Color(1, 1, 1, 0.06f));
    rewardBack.raycastTarget = false;
    PlaceTop(rewardBack.GetRectTransform(), -258, {520, 84});
    Text& reward = CoinLabel(rewardBack.GetRectTransform(), "Amount", 38, TextAnchor::MiddleCenter, kGold);
    reward.fontStyle = Font::Bold;

    Button& garage = KeyButton(panel, "Garage", "finish.garage", kBlue);
    UIKit::Place(UIKit::Rect(garage), {0.5f, 0}, {-140, 28}, {256, 84});
    Button& restart = KeyButton(panel, "Restart", "finish.restart", kGreen);
    UIKit::Place(UIKit::Rect(restart), {0.5f, 0}, {140, 28}, {256, 84});

    lose.youWeEarnedLocalizationKey = "You earned";
    lose.restartButton = &restart;
    lose.garageButton = &garage;
    lose.totalRewardText = &reward;
    lose.bestText = &bestText;
    lose.distanceText = &distance;
    lose.runBar = &run;
    lose.bestBar = &best;
    finish.loseScreen = &lose;
    back.GetGameObject().SetActive(false);
    return lose;
}

void BuildLoadingCover(FinishController& finish) {
    RectTransform& cover = UIKit::Canvas("Loading canvas", 60);
    Image& shade = UIKit::Panel(cover, "Cover", Color(0.06f, 0.07f, 0.1f, 0.96f));
    shade.sprite = nullptr;
    shade.GetRectTransform().StretchToParent();
    Text& text = UIKit::Label(cover, "Loading", "finish.loading", 44);
    text.fontStyle = Font::Bold;
    cover.GetGameObject().SetActive(false);
    finish.loadingCanvas = &cover.GetGameObject();
}

}  // namespace

void FinishScene::Build(const char* garageScene) {
    RectTransform& root = UIKit::Canvas("Finish canvas", 20);
    auto& finish = root.GetGameObject().AddComponent<FinishController>();
    finish.garageScene = garageScene;

    WinScreen& win = BuildWin(root, finish);
    LoseScreen& lose = BuildLose(root, finish);

    LeaderboardUI& board = LeaderboardUI::Build(root);
    finish.finishUILeaderboard = &board;
    finish.leaderboardRoot = &board.GetGameObject();

    MoneyView& money = MoneyView::Build(root);
    UIKit::Place(UIKit::Rect(money), {1, 1}, {-24, -20}, {230, 60});
    finish.moneyCounter = &money.GetGameObject();

    RectTransform& coinLayer = CreateUIObject("Flying coins", &root);
    coinLayer.StretchToParent();
    auto& coins = coinLayer.GetGameObject().AddComponent<CoinsAnimation>();
    coins._canvas = &coinLayer;
    coins._moneyCount = money.icon;
    coins._coinScale = 1.0f;
    win._coinsAnimation = &coins;
    lose.coinsAnimation = &coins;

    finish.appRating = &RuvuveroderadUra::AppRating::Build(root);
    BuildLoadingCover(finish);
}

}  // namespace Game
