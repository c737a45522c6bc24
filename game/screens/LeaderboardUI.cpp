#include "game/screens/LeaderboardUI.h"

#include <algorithm>
#include <cstdlib>

#include "progress/SaveController.h"
#include "game/screens/UIKit.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/tween/UITweens.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UISystem.h"

namespace Game {

using namespace platform;

namespace {

const Color kPlayerTint(0.88f, 0.95f, 0.99f, 1.0f);
constexpr float kStepSeconds = 0.5f;

// Keeps a centred panel at most maxWidth wide, with a margin on narrow screens.
class FitWidth final : public Behaviour {
public:
    float maxWidth = 820;
    float margin = 16;
    void OnEnable() override { Fit(); }
    void Update() override { Fit(); }

private:
    void Fit() {
        auto* rt = GetComponent<RectTransform>();
        RectTransform* parent = rt ? rt->ParentRect() : nullptr;
        if (!parent) return;
        float w = std::max(0.0f, std::min(maxWidth, parent->Width() - 2 * margin));
        if (rt->SizeDelta().x != w) rt->SetSizeDelta({w, rt->SizeDelta().y});
    }
};

// The anchored position that puts rt's pivot at a world point, for its current anchors.
Vector2 AnchoredPositionAt(const RectTransform& rt, Vector3 world) {
    RectTransform* parent = rt.ParentRect();
    if (!parent) return rt.AnchoredPosition();
    Vector3 local3 = parent->GetTransform().InverseTransformPoint(world);
    Rect pr = parent->GetRect();
    Vector2 aMin = pr.Min() + Vector2::Scale(rt.AnchorMin(), pr.Size());
    Vector2 aMax = pr.Min() + Vector2::Scale(rt.AnchorMax(), pr.Size());
    return Vector2(local3.x, local3.y) - (aMin + Vector2::Scale(aMax - aMin, rt.Pivot()));
}

Vector3 WorldCentre(const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    return (c[0] + c[2]) * 0.5f;
}

// Where the pivot of `rt` goes for its rectangle to be centred on a world point.
Vector2 AnchoredPositionCentredAt(const RectTransform& rt, Vector3 worldCentre) {
    Rect r = rt.GetRect();
    return AnchoredPositionAt(rt, worldCentre) + Vector2::Scale(rt.Pivot() - Vector2(0.5f, 0.5f), r.Size());
}

platform::Template SpaceTemplate() {
    return {"LeaderboardSpace", [](GameObject& root) {
                RectOf(root).SetSizeDelta({0, 0});
                root.AddComponent<LayoutElement>().preferredHeight = 0;
            }};
}

void Renumber(LeaderboardEntryUI& row, int rank) {
    if (Text* t = row.rankText.Get()) t->SetText(std::to_string(rank));
    row.UpdateRankView(rank);
}

}  // namespace

// ------------------------------------------------------------ the view

LeaderboardUI& LeaderboardUI::Build(RectTransform& parent) {
    // The maker of the table stays active beside the hidden view.
    GameObject& makerObject = GameObject::Create("LeaderboardController", &parent.GetTransform());
    auto& maker = makerObject.AddComponent<LeaderboardController>();
    // Steep at both ends and flat in the middle: a few far ahead, a few far
    // behind, most rivals within reach.
    maker.fakeScoresDistribution = AnimationCurve({Keyframe(0.0f, 1.0f, -2.4f, -2.4f),
                                                   Keyframe(0.5f, 0.42f, -0.45f, -0.45f),
                                                   Keyframe(1.0f, 0.02f, -1.8f, -1.8f)});

    RectTransform& root = CreateUIObject("Leaderboard", &parent);
    root.StretchToParent();
    // Dims the screen behind and takes the taps meant for it.
    root.GetGameObject().AddComponent<Image>().SetColor(Color(0.04f, 0.05f, 0.09f, 0.82f));
    auto& ui = root.GetGameObject().AddComponent<LeaderboardUI>();
    ui.canvas = root;
    ui.controller = maker;
    ui.entryPrefab = LeaderboardEntryUI::RowTemplate();
    ui.spacePrefab = SpaceTemplate();

    Image& table = UIKit::Panel(root, "Table", Color(0.17f, 0.2f, 0.29f));
    RectTransform& tableRect = table.GetRectTransform();
    tableRect.SetAnchors({0.5f, 0}, {0.5f, 1});
    tableRect.SetSizeDelta({820, -24});
    table.GetGameObject().AddComponent<FitWidth>();
    ui.tableRoot = tableRect;

    RectTransform& titleArea = CreateUIObject("Title", &tableRect);
    titleArea.SetAnchors({0, 1}, {1, 1});
    titleArea.SetPivot({0.5f, 1});
    titleArea.SetSizeDelta({-32, 60});
    titleArea.SetAnchoredPosition({0, -6});
    UIKit::Label(titleArea, "TitleText", "leaderboard.title", 34).fontStyle = Font::Bold;

    Image& view = UIKit::Panel(tableRect, "Entries", Color(0.1f, 0.12f, 0.18f));
    RectTransform& viewRect = view.GetRectTransform();
    viewRect.SetAnchors({0, 0}, {1, 1});
    viewRect.SetOffsetMin({16, 92});
    viewRect.SetOffsetMax({-16, -70});
    view.GetGameObject().AddComponent<RectMask2D>();
    auto& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    scroll.horizontal = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;
    RectTransform& content = CreateUIObject("EntriesList", &viewRect);
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    auto& column = content.GetGameObject().AddComponent<VerticalLayoutGroup>();
    column.padding = {8, 8, 8, 8};
    column.spacing = 6;
    column.childForceExpandWidth = true;
    content.GetGameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll.content = content;
    ui.scrollRect = scroll;
    ui.entriesParent = content;

    GameObject& bottom = Instantiate(LeaderboardEntryUI::RowTemplate(), &tableRect.GetTransform());
    bottom.SetName("PlayerEntry");
    RectTransform& bottomRect = RectOf(bottom);
    bottomRect.SetAnchors({0, 0}, {1, 0});
    bottomRect.SetPivot({0.5f, 0});
    bottomRect.SetSizeDelta({-48, 64});
    bottomRect.SetAnchoredPosition({0, 16});
    auto* bottomRow = bottom.GetComponent<LeaderboardEntryUI>();
    if (Image* back = bottomRow->backImage.Get()) back->SetColor(kPlayerTint);
    ui.bottomPlayerEntry = bottomRow;

    platform::Button& next = UIKit::Button(root, "Continue", "leaderboard.continue", Color(0.25f, 0.6f, 0.35f));
    UIKit::Place(UIKit::Rect(next), {1, 0}, {-24, 24}, {220, 64});
    ui.continueButton = next;

    root.GetGameObject().SetActive(false);
    return ui;
}

// ------------------------------------------------------------ table logic

LeaderboardUI::Indices LeaderboardUI::FindIndices(const std::vector<int>& scores, int previousBestScore,
                                                  int bestScore) {
    Indices found;
    for (int i = 0; i < static_cast<int>(scores.size()); ++i) {
        if (found.currentIndex == -1 && scores[static_cast<std::size_t>(i)] <= previousBestScore) found.currentIndex = i;
        if (found.targetIndex == -1 && scores[static_cast<std::size_t>(i)] <= bestScore) found.targetIndex = i;
        if (found.currentIndex != -1 && found.targetIndex != -1) break;
    }
    return found;
}

bool LeaderboardUI::IsRowVisible(int i, int currentIndex, int targetIndex) {
    return i < 10 || std::abs(i - currentIndex) <= 9 || std::abs(i - targetIndex) <= 9;
}

float LeaderboardUI::RiseDuration(int currentIndex, int targetIndex) {
    // A row that would sink has nothing to count: no negative durations.
    return std::max(0.0f, static_cast<float>(currentIndex - targetIndex) / 10.0f * 0.25f);
}

int LeaderboardUI::RankDuringRise(int currentIndex, int targetIndex, float progress) {
    const float from = static_cast<float>(currentIndex + 1);
    const float to = static_cast<float>(targetIndex + 1);
    return Mathf::SaturateToInt(from + (to - from) * Mathf::Clamp01(progress));
}

int LeaderboardUI::ScrollTargetIndex(int targetIndex, int count) {
    const int third = count / 3;
    int a = 0;
    if (targetIndex < third) a = -1;
    else if (targetIndex > 2 * third) a = 1;
    return std::clamp(targetIndex + a, 0, std::max(0, count - 1));
}

// ------------------------------------------------------------ lifecycle

void LeaderboardUI::Start() {
    if (Button* b = continueButton.Get()) {
        b->onClick.Subscribe(*this, [this] { continuePressed_ = true; });
        b->GetGameObject().SetActive(false);
    }
}

void LeaderboardUI::OnDisable() {
    // Hiding the view stops the rise: whoever waits for it must still hear the end.
    if (animating_ && !GetGameObject().ActiveInHierarchy()) {
        Log::Warning("[LeaderboardUI] hidden during the rise; the animation ends here");
        Complete();
    }
}

void LeaderboardUI::OnDestroy() {
    if (animating_) Complete();
}

void LeaderboardUI::Complete() {
    animating_ = false;
    std::function<void()> done = std::move(onAnimationCompleted_);
    onAnimationCompleted_ = nullptr;
    if (done) done();
}

void LeaderboardUI::ClearRows() {
    // Out of the list at once: destruction waits for the end of the frame, and
    // the new rows' places must not count the old ones.
    auto discard = [](GameObject& o) {
        o.SetActive(false);
        o.GetTransform().SetParent(nullptr, false);
        Object::Destroy(o);
    };
    for (const auto& row : _entries)
        if (LeaderboardEntryUI* r = row.Get()) discard(r->GetGameObject());
    if (GameObject* s = space_.Get()) discard(*s);
    _entries.clear();
    _playerEntry.reset();
    _playerEntryUI = nullptr;
    playerPhoto_.clear();
}

// ------------------------------------------------------------ the table

void LeaderboardUI::Set(std::vector<LeaderboardEntry> entries, const std::string& playerID, int bestScore,
                        int previousBestScore, std::function<void()> onAnimationCompleted) {
    // A second table replaces the first; the first one's caller still hears its end.
    if (animating_) {
        StopAllRoutines();
        Complete();
    }
    ClearRows();
    onAnimationCompleted_ = std::move(onAnimationCompleted);
    if (!GetGameObject().ActiveSelf()) GetGameObject().SetActive(true);

    RectTransform* list = entriesParent.Get();
    if (!list || !entryPrefab.IsValid()) {
        Log::Error("[LeaderboardUI] has no list or row template");
        Complete();
        return;
    }

    std::vector<int> scores;
    scores.reserve(entries.size());
    for (LeaderboardEntry& entry : entries) {
        GameObject& obj = Instantiate(entryPrefab, &list->GetTransform());
        LeaderboardEntryUI* row = obj.GetComponent<LeaderboardEntryUI>();
        std::string photo;
        const bool isPlayer = entry.id == playerID;
        if (isPlayer) {
            if (!entry.photos.empty()) photo = entry.photos.front();
            if (LeaderboardEntryUI* bottom = bottomPlayerEntry.Get())
                bottom->Set(entry.name, entry.rank, static_cast<float>(entry.score), photo, true, true);
            entry.score = previousBestScore;
            _playerEntry = entry;
            _playerEntryUI = row;
            playerPhoto_ = photo;
        }
        if (row) {
            row->Set(entry.name, entry.rank, static_cast<float>(entry.score), photo, isPlayer, true);
        } else {
            Log::Error("[LeaderboardUI] row template without LeaderboardEntryUI");
        }
        _entries.push_back(row);
        scores.push_back(entry.score);
    }

    LeaderboardEntryUI* playerRow = _playerEntryUI.Get();
    if (!_playerEntry || !playerRow) {
        Complete();
        return;
    }

    const Indices at = FindIndices(scores, previousBestScore, bestScore);
    for (int i = 0; i < static_cast<int>(_entries.size()); ++i)
        if (LeaderboardEntryUI* row = _entries[static_cast<std::size_t>(i)].Get())
            row->GetGameObject().SetActive(IsRowVisible(i, at.currentIndex, at.targetIndex));

    if (at.currentIndex < 0 || at.targetIndex < 0 || _playerEntry->rank == SaveController::PreviousPlayerRank()) {
        Complete();
        return;
    }
    // Equal scores above the player can put the start above the row's own
    // place, outside the rows kept visible: the moved row always shows.
    playerRow->GetTransform().SetSiblingIndex(at.currentIndex);
    playerRow->GetGameObject().SetActive(true);
    if (!GetGameObject().ActiveInHierarchy()) {
        Log::Warning("[LeaderboardUI] cannot animate: its object is under a hidden parent");
        Complete();
        return;
    }
    SaveController::SetPreviousPlayerRank(_playerEntry->rank);
    animating_ = true;
    StartRoutine(Rise(at.currentIndex, at.targetIndex, bestScore, previousBestScore));
}

void LeaderboardUI::ShowPlayer(LeaderboardEntryUI& row, int rank, float score) {
    row.Set(_playerEntry ? _playerEntry->name : std::string(), rank, score, playerPhoto_, true, false);
}

void LeaderboardUI::ScrollTo(int index, float duration) {
    ScrollRect* scroll = scrollRect.Get();
    RectTransform* list = entriesParent.Get();
    if (!scroll || !list) return;
    const auto& children = list->GetTransform().Children();
    if (children.empty()) return;
    UISystem::Get().UpdateLayout();
    const int i = std::clamp(index, 0, static_cast<int>(children.size()) - 1);
    const float height = list->Height();
    if (height <= 0.0f) return;
    const float y = children[static_cast<std::size_t>(i)]->LocalPosition().y;
    const float position = Mathf::Clamp01(y / height + 1.0f);
    if (duration <= 0.0f) {
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(position);
    } else {
        UITweens::VerticalNormalizedPos(*scroll, position, duration).SetEase(Ease::InOutSine);
    }
}

Routine LeaderboardUI::Rise(int currentIndex, int targetIndex, int bestScore, int previousBestScore) {
    Ref<LeaderboardEntryUI> rowRef = _playerEntryUI;
    Ref<RectTransform> rowRect(rowRef ? rowRef->GetComponent<RectTransform>() : nullptr);
    Ref<RectTransform> listRef = entriesParent;
    Ref<RectTransform> screenRef = canvas;
    Ref<RectTransform> spaceRef;
    // Rows and the screen are scene objects: any of them may be gone after a wait.
    auto lost = [&] {
        if (rowRect && listRef && screenRef) return false;
        Log::Error("[LeaderboardUI] lost its rows or its canvas during the rise");
        if (RectTransform* s = spaceRef.Get()) Object::Destroy(s->GetGameObject());
        Complete();
        return true;
    };

    co_await NextFrame();
    if (lost()) co_return;
    ScrollTo(currentIndex, 0.0f);
    if (Image* back = rowRef->GetComponentInChildren<Image>(true)) back->SetColor(kPlayerTint);
    co_await WaitForSeconds(kStepSeconds);
    if (lost()) co_return;

    // Off the list and onto the screen, where it was.
    Renumber(*rowRef, currentIndex + 1);
    UISystem::Get().UpdateLayout();
    const Vector3 centre = WorldCentre(*rowRect);
    const Vector2 size = rowRect->GetRect().Size();
    rowRect->GetTransform().SetParent(&screenRef->GetTransform(), true);
    rowRect->SetAnchors({0, 1}, {0, 1});
    rowRect->SetSizeDelta(size);
    rowRect->SetAnchoredPosition(AnchoredPositionCentredAt(*rowRect, centre));
    Log::Info(Format("Current index: {0} Target index: {1}", currentIndex, targetIndex));
    const float duration = RiseDuration(currentIndex, targetIndex);
    Tween lift = UITweens::AnchorPos(*rowRect, {screenRef->Width() * 0.5f, screenRef->Height() / -1.5f}, kStepSeconds)
                     .SetEase(Ease::InOutSine);
    co_await WaitForSeconds(kStepSeconds);
    lift.Complete();
    if (lost()) co_return;

    // The score counts up while the list scrolls to the new place.
    const float from = static_cast<float>(previousBestScore), to = static_cast<float>(bestScore);
    Tween countUp = Tweens::To(*this,
                               [this, rowRef, from, to, currentIndex, targetIndex](float progress) {
                                   const int rank = RankDuringRise(currentIndex, targetIndex, progress);
                                   const float score = from + (to - from) * progress;
                                   if (LeaderboardEntryUI* r = rowRef.Get()) ShowPlayer(*r, rank, score);
                                   if (LeaderboardEntryUI* b = bottomPlayerEntry.Get()) ShowPlayer(*b, rank, score);
                               },
                               0.0f, 1.0f, duration)
                         .SetEase(Ease::Linear);
    ScrollTo(ScrollTargetIndex(targetIndex, static_cast<int>(_entries.size())), duration);
    co_await WaitForSeconds(duration);
    countUp.Complete();
    if (lost()) co_return;

    // A gap opens where the row lands.
    GameObject& space = spacePrefab.IsValid() ? Instantiate(spacePrefab, &listRef->GetTransform())
                                              : CreateUIObject("LeaderboardSpace", listRef.Get()).GetGameObject();
    space.GetTransform().SetSiblingIndex(targetIndex);
    spaceRef = RectOf(space);
    space_ = space;
    LayoutElement* element = space.GetComponent<LayoutElement>();
    if (!element) element = &space.AddComponent<LayoutElement>();
    Ref<LayoutElement> elementRef(element);
    const float width = size.x, height = size.y;
    auto setHeight = [elementRef, spaceRef, width](float h) {
        if (LayoutElement* e = elementRef.Get()) e->preferredHeight = h;
        if (RectTransform* r = spaceRef.Get()) r->SetSizeDelta({width, h});
    };
    setHeight(0.0f);
    Tween grow = Tweens::To(*spaceRef, setHeight, 0.0f, height, kStepSeconds).SetEase(Ease::InOutSine);
    co_await WaitForSeconds(kStepSeconds);
    grow.Complete();
    if (lost()) co_return;

    // Into the gap.
    UISystem::Get().UpdateLayout();
    Vector2 landing = rowRect->AnchoredPosition();
    if (spaceRef) landing = AnchoredPositionCentredAt(*rowRect, WorldCentre(*spaceRef));
    Tween settle = UITweens::AnchorPos(*rowRect, landing, kStepSeconds).SetEase(Ease::InOutSine);
    co_await WaitForSeconds(kStepSeconds);
    settle.Complete();
    if (lost()) co_return;

    if (RectTransform* s = spaceRef.Get()) {
        s->GetGameObject().SetActive(false);
        Object::Destroy(s->GetGameObject());
    }
    space_ = nullptr;
    rowRect->GetTransform().SetParent(&listRef->GetTransform(), false);
    rowRect->GetTransform().SetSiblingIndex(targetIndex);
    co_await NextFrame();
    if (lost()) co_return;

    int position = 0;
    for (Transform* child : listRef->GetTransform().Children()) {
        if (auto* r = child->GetGameObject().GetComponent<LeaderboardEntryUI>()) Renumber(*r, position + 1);
        ++position;
    }
    co_await WaitForSeconds(3.0f);
    Complete();
}

}  // namespace Game
