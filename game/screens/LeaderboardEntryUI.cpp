#include "game/screens/LeaderboardEntryUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/screens/UIKit.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/render/Texture.h"
#include "platform/text/NumberFormat.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace Game {

using namespace platform;

namespace {

const Color kRowColor(0.95f, 0.92f, 0.85f);
const Color kTextColor(0.13f, 0.15f, 0.2f);
const Color kGold(1.0f, 0.78f, 0.15f);
const Color kSilver(0.6f, 0.65f, 0.74f);
const Color kBronze(0.8f, 0.5f, 0.25f);
constexpr float kRowHeight = 60.0f;

// Coverage of a shape given in 0..1 coordinates (y up), 4 x 4 samples a pixel.
float Coverage(int x, int y, int w, int h, const std::function<bool(float, float)>& inside) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            hits += inside((x + (sx + 0.5f) / 4.0f) / w, (y + (sy + 0.5f) / 4.0f) / h) ? 1 : 0;
    return hits / 16.0f;
}

bool InCircle(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

// A white crown with three points, to be tinted gold, silver or bronze.
std::shared_ptr<Sprite> CrownSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        const int w = 64, h = 52;
        auto inside = [](float x, float y) {
            if (x < 0.1f || x > 0.9f) return InCircle(x, y, 0.1f, 0.84f, 0.08f) || InCircle(x, y, 0.9f, 0.84f, 0.08f);
            if (y >= 0.06f && y <= 0.3f) return true;  // the band
            // Points at 0.1, 0.5 and 0.9 with valleys between, each tip with a ball.
            const float xs[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
            const float ys[] = {0.8f, 0.46f, 0.9f, 0.46f, 0.8f};
            float top = ys[0];
            for (int i = 0; i < 4; ++i)
                if (x >= xs[i] && x <= xs[i + 1]) top = ys[i] + (ys[i + 1] - ys[i]) * (x - xs[i]) / (xs[i + 1] - xs[i]);
            if (y > 0.3f && y <= top) return true;
            return InCircle(x, y, 0.1f, 0.84f, 0.08f) || InCircle(x, y, 0.5f, 0.92f, 0.08f) ||
                   InCircle(x, y, 0.9f, 0.84f, 0.08f);
        };
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] =
                    static_cast<std::uint8_t>(std::lround(Coverage(x, y, w, h, inside) * 255));
        return Sprite::Create(Texture::Create(w, h, std::move(px), "leaderboard-crown"), {}, "crown");
    }();
    return sprite;
}

// The default picture of a row: a head and shoulders on a round backdrop.
std::shared_ptr<Sprite> AvatarSprite() {
    static const std::shared_ptr<Sprite> sprite = [] {
        const int size = 64;
        const Color32 back(120, 140, 175), figure(235, 240, 248);
        auto disc = [](float x, float y) { return InCircle(x, y, 0.5f, 0.5f, 0.5f); };
        auto person = [](float x, float y) {
            if (!InCircle(x, y, 0.5f, 0.5f, 0.5f)) return false;
            const float dx = (x - 0.5f) / 0.34f, dy = (y - 0.05f) / 0.36f;
            return InCircle(x, y, 0.5f, 0.64f, 0.17f) || (y < 0.42f && dx * dx + dy * dy <= 1.0f);
        };
        std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 255);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                Color32 c = Color32::Lerp(back, figure, Coverage(x, y, size, size, person));
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = static_cast<std::uint8_t>(std::lround(Coverage(x, y, size, size, disc) * 255));
            }
        return Sprite::Create(Texture::Create(size, size, std::move(px), "leaderboard-avatar"), {}, "avatar");
    }();
    return sprite;
}

bool IsWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Pictures of real players would come from their addresses; this build has no
// web access, so the row keeps its default picture and says why.
void RequestPhoto(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Leaderboard photo skipped: only http and https addresses are loaded (" + url + ")");
        return;
    }
    Log::Error("Leaderboard photo download failed: no web access in this build (" + url + ")");
}

// A label over a band of the row: anchored left/right edges with insets.
Text& RowLabel(RectTransform& row, const char* name, float size, TextAnchor align, Vector2 anchorX, Vector2 insetX) {
    Text& t = UIKit::Label(row, name, "", size, align, kTextColor);
    RectTransform& rt = t.GetRectTransform();
    rt.SetAnchors({anchorX.x, 0}, {anchorX.y, 1});
    rt.SetOffsetMin({insetX.x, 0});
    rt.SetOffsetMax({insetX.y, 0});
    return t;
}

GameObject& Crown(RectTransform& row, const char* name, Color color) {
    RectTransform& rt = CreateUIObject(name, &row);
    UIKit::Place(rt, {0, 0.5f}, {24, 0}, {44, 36});
    Image& img = rt.GetGameObject().AddComponent<Image>();
    img.sprite = CrownSprite();
    img.SetColor(color);
    img.raycastTarget = false;
    rt.GetGameObject().SetActive(false);
    return rt.GetGameObject();
}

}  // namespace

void LeaderboardEntryUI::Set(const std::string& playerName, int rank, float score, const std::string& photoURL,
                             bool /*isPlayer*/, bool doAnimate) {
    if (Text* t = playerNameText.Get()) t->SetText(playerName);
    if (Text* t = rankText.Get()) t->SetText(std::to_string(rank));
    if (Text* t = scoreText.Get()) t->SetText(NumberFormat::Fixed(score, 2));
    // The rising row is refilled every frame: ask for a picture only when it changes.
    if (!photoURL.empty() && photoURL != photoURL_) RequestPhoto(photoURL);
    photoURL_ = photoURL;
    UpdateRankView(rank);
    if (doAnimate) {
        Transform& t = GetTransform();
        t.SetLocalScale(Vector3::zero);
        Tweens::Scale(t, 1.0f, 0.5f).SetEase(Ease::OutQuad);
    }
}

void LeaderboardEntryUI::UpdateRankView(int rank) {
    GameObject* crowns[] = {goldCrown.Get(), silverCrown.Get(), bronzeCrown.Get()};
    for (GameObject* c : crowns)
        if (c) c->SetActive(false);
    if (rank >= 1 && rank <= 3) {
        if (GameObject* c = crowns[rank - 1]) c->SetActive(true);
        if (Text* t = rankText.Get()) t->SetText("");
    }
}

platform::Template LeaderboardEntryUI::RowTemplate() {
    return {"LeaderboardEntry", [](GameObject& root) {
                RectTransform& rt = RectOf(root);
                rt.SetSizeDelta({760, kRowHeight});
                Image& back = root.AddComponent<Image>();
                back.sprite = UIKit::RoundedSprite();
                back.type = Image::Type::Sliced;
                back.SetColor(kRowColor);
                back.raycastTarget = false;
                root.AddComponent<LayoutElement>().preferredHeight = kRowHeight;
                auto& row = root.AddComponent<LeaderboardEntryUI>();
                row.backImage = back;

                Text& rank = RowLabel(rt, "RankText", 28, TextAnchor::MiddleCenter, {0, 0}, {8, 84});
                rank.fontStyle = Font::Bold;
                row.rankText = rank;
                row.goldCrown = Crown(rt, "GoldCrown", kGold);
                row.silverCrown = Crown(rt, "SilverCrown", kSilver);
                row.bronzeCrown = Crown(rt, "BronzeCrown", kBronze);

                RectTransform& iconRt = CreateUIObject("PlayerIcon", &rt);
                UIKit::Place(iconRt, {0, 0.5f}, {96, 0}, {46, 46});
                Image& icon = iconRt.GetGameObject().AddComponent<Image>();
                icon.sprite = AvatarSprite();
                icon.preserveAspect = true;
                icon.raycastTarget = false;
                row.playerIcon = icon;

                Text& name = RowLabel(rt, "NameText", 26, TextAnchor::MiddleLeft, {0, 1}, {158, -200});
                name.resizeTextForBestFit = true;  // long nicknames shrink instead of running into the score
                name.resizeTextMinSize = 16;
                name.resizeTextMaxSize = 26;
                row.playerNameText = name;

                Text& score = RowLabel(rt, "ScoreText", 26, TextAnchor::MiddleRight, {1, 1}, {-196, -18});
                score.fontStyle = Font::Bold;
                row.scoreText = score;
            }};
}

}  // namespace Game
