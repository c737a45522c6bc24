/*
 * Builds a demonstration screen in code: a title bar and three columns with controls, a scrolling
 * list and animated extras. Small helpers create panels, labels and toggles, and one long builder
 * places them and connects their events. Language changes tie the screen together: the two
 * language toggles set the language, and the change event makes translated labels redraw
 * themselves. Texts that mix a translation with a live number, the volume and the coins, have no
 * such label and listen to the same event on their own. The system language and the shared sprites
 * are therefore set up before the first widget.
 */
#include "UIShowcaseScene.h"

#include <cmath>
#include <string>

#include "platform/core/Mathf.h"
#include "platform/scene/World.h"
#include "platform/text/Localization.h"
#include "platform/text/NumberFormat.h"
#include "platform/tween/UITweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace crumple {

using namespace platform;

namespace {

// A label that shows a translation and follows language changes.
class LocalizedLabel final : public Behaviour {
public:
    // Plain fields: writing to them does not redraw the text. The new value shows at the next
    // Refresh, on enabling or on a language change.
    std::string key;
    std::string arg;
    void OnEnable() override {
        // A disabled label hears no language changes, so it catches up here.
        Refresh();
        sub_ = Localization::LanguageChanged().Subscribe(*this, [this](const std::string&) { Refresh(); });
    }
    void OnDisable() override { Localization::LanguageChanged().Unsubscribe(sub_); }
    void Refresh() {
        // Puts arg into the translated pattern, such as a row's number; without a Text on the same
        // object it does nothing.
        if (auto* t = GetComponent<Text>()) t->SetText(Format(Localization::Translate(key), arg));
    }

private:
    // Kept so that OnDisable removes just the subscription made by the latest OnEnable; otherwise
    // each new enable would add another.
    SubscriptionId sub_ = 0;
};

// Rounded rectangle (or circle) coverage as a white texture with alpha.
std::shared_ptr<Texture> RoundedTexture(int size, float radius, Color32 tint = Color32(255, 255, 255)) {
    // Four bytes per pixel; alpha is overwritten for each pixel below.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = tint.r;
            p[1] = tint.g;
            p[2] = tint.b;
            // The nearest point to the pixel's centre inside the square inset by radius. The
            // radius must not exceed half the size, or the clamp bounds would cross. At exactly
            // half, as with 64 and 32, the inset square shrinks to one point and the shape is a
            // circle.
            float cx = std::clamp(x + 0.5f, radius, size - radius), cy = std::clamp(y + 0.5f, radius, size - radius);
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 over one pixel at the rim, which smooths the edge. For
            // size 32 and radius 10, pixel (2, 3) lies 9.92 from its corner centre and gets alpha
            // 147; pixel (0, 0) lies 13.4 away and gets 0; the straight sides stay at 255.
            px[(static_cast<std::size_t>(y) * size + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(radius - d + 0.5f) * 255));
        }
    return Texture::Create(size, size, std::move(px), "rounded");
}

// Handed to the helpers so that all widgets share the same few sprites.
struct Kit {
    std::shared_ptr<Sprite> panel, circle;
    std::shared_ptr<Font> font = Font::Default();
};

// The sprite is white, so the colour passed in is the colour seen. Sliced drawing keeps the
// rounded corners at their size however large the panel gets.
Image& Panel(RectTransform& parent, const Kit& kit, const char* name, Color color) {
    RectTransform& rt = CreateUIObject(name, &parent);
    Image& img = rt.GetGameObject().AddComponent<Image>();
    img.sprite = kit.panel;
    img.type = Image::Type::Sliced;
    img.SetColor(color);
    return img;
}

// Fills the parent; callers move an edge afterwards where they need an inset. With an empty key no
// LocalizedLabel is added, and the caller must set the text and follow language changes itself.
Text& Label(RectTransform& parent, const char* name, const std::string& key, float size, TextAnchor align,
            Color color = Color::white) {
    RectTransform& rt = CreateUIObject(name, &parent);
    rt.StretchToParent();
    Text& t = rt.GetGameObject().AddComponent<Text>();
    t.fontSize = size;
    t.alignment = align;
    t.SetColor(color);
    // Lets clicks through to the button or toggle the label lies on.
    t.raycastTarget = false;
    if (!key.empty()) rt.GetGameObject().AddComponent<LocalizedLabel>().key = key;
    return t;
}

// Callers give only a height; the parent layout group stretches the element across its width.
void Element(RectTransform& rt, float height, float width = -1) {
    auto& e = rt.GetGameObject().AddComponent<LayoutElement>();
    e.preferredHeight = height;
    e.preferredWidth = width;
}

// The key serves both as the row's object name and as the label's translation key.
Toggle& MakeToggle(RectTransform& parent, const Kit& kit, const char* key, bool on) {
    RectTransform& row = CreateUIObject(key, &parent);
    Element(row, 44);
    Image& hit = row.GetGameObject().AddComponent<Image>();
    hit.SetColor(Color(0, 0, 0, 0));  // the whole row takes the click
    Toggle& t = row.GetGameObject().AddComponent<Toggle>();
    Image& box = Panel(row, kit, "box", Color(0.93f, 0.93f, 0.96f));
    box.GetRectTransform().SetAnchors({0, 0.5f}, {0, 0.5f});
    box.GetRectTransform().SetPivot({0, 0.5f});
    box.GetRectTransform().SetSizeDelta({36, 36});
    // Box and check mark ignore clicks so that the transparent row image receives them.
    box.raycastTarget = false;
    t.targetGraphic = &box;
    Image& check = Panel(box.GetRectTransform(), kit, "check", Color(0.2f, 0.7f, 0.35f));
    check.GetRectTransform().SetSizeDelta({22, 22});
    check.raycastTarget = false;
    t.graphic = &check;
    // Set after the graphic is assigned, and without raising the change event, since this is a
    // starting state and not a user's choice.
    t.SetIsOnWithoutNotify(on);
    Text& l = Label(row, "label", key, 24, TextAnchor::MiddleLeft);
    // Leaves 50 units for the box: 36 wide plus a gap of 14.
    l.GetRectTransform().SetOffsetMin({50, 0});
    return t;
}

}  // namespace

void BuildUIShowcase() {
    Localization::UseSystemLanguage();  // LANG=ru_RU.UTF-8 shows it in Russian
    Kit kit;
    kit.panel = Sprite::Create(RoundedTexture(32, 10), {}, "panel");
    // The border of 12 exceeds the corner radius of 10, so the curves lie wholly in the corner
    // slices, and only the plain 8 pixels between them stretch.
    kit.panel->borderLeft = kit.panel->borderRight = kit.panel->borderTop = kit.panel->borderBottom = 12;
    kit.circle = Sprite::Create(RoundedTexture(64, 32), {}, "coin");
    auto coinSprites = std::make_shared<SpriteAsset>();
    auto coin = Sprite::Create(RoundedTexture(64, 32, Color32(255, 200, 40)), {}, "coin");
    coinSprites->sprites.push_back(coin);
    // Replaces the global default asset. The sprite tag in the rich text asks for "coin" by name,
    // so that name must stay the same in both places.
    SpriteAsset::Default() = coinSprites;

    RectTransform& root = CreateUIObject("UI Canvas");
    root.GetGameObject().AddComponent<Canvas>();
    auto& scaler = root.GetGameObject().AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // A 1024x768 window scales by 0.8 and gets a 1280x960 canvas; a 2340x1080 one scales by 1.5
    // and gets 1560x720. Neither side falls below the reference.
    scaler.referenceResolution = {1280, 720};
    // The three columns need the whole reference width: tablets get a taller canvas, phones a wider one.
    scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    // Runs once the scaler is fully set, so the root has its size before children are placed in
    // it.
    UISystem::Get().UpdateLayout();

    // Created first, so that it is drawn behind its later siblings.
    RectTransform& bg = CreateUIObject("background", &root);
    bg.StretchToParent();
    bg.GetGameObject().AddComponent<Image>().SetColor(Color(0.12f, 0.14f, 0.2f));

    // Title across the top, in the current language and in both.
    RectTransform& top = CreateUIObject("title bar", &root);
    top.SetAnchors({0, 1}, {1, 1});
    top.SetPivot({0.5f, 1});
    // With anchors on both sides the size is relative: 40 narrower than the canvas, a margin of 20
    // on each side. The bar takes the space from 10 to 100 below the top.
    top.SetSizeDelta({-40, 90});
    top.SetAnchoredPosition({0, -10});
    Text& title = Label(top, "title", "ui.title", 40, TextAnchor::UpperCenter);
    title.fontStyle = Font::Bold;
    // No key, because this sample shows both languages at once whatever the current one is.
    Text& both = Label(top, "both", "", 22, TextAnchor::LowerCenter, Color(0.8f, 0.85f, 1.0f));
    both.SetText("English · <i>Русский</i> · <color=#ffcc44>Ёлка, щётка, съешь же ещё</color>");

    // Left column: controls.
    Image& left = Panel(root, kit, "controls", Color(0.2f, 0.23f, 0.32f));
    RectTransform& lrt = left.GetRectTransform();
    lrt.SetAnchors({0, 0}, {0, 1});
    lrt.SetPivot({0, 0.5f});
    // The three columns share this vertical layout: 140 shorter than the canvas and moved 40 down,
    // which leaves 110 above and 30 below, clear of the title bar. At the reference width they
    // cover 20 to 380, 440 to 800 and 840 to 1260, so a wider column means shifting its
    // neighbours.
    lrt.SetSizeDelta({360, -140});
    lrt.SetAnchoredPosition({20, -40});
    auto& lg = left.GetGameObject().AddComponent<VerticalLayoutGroup>();
    lg.padding = {20, 20, 20, 20};
    lg.spacing = 12;
    lg.childForceExpandWidth = true;

    Image& play = Panel(lrt, kit, "play", Color(0.25f, 0.55f, 0.95f));
    Element(play.GetRectTransform(), 64);
    Button& playButton = play.GetGameObject().AddComponent<Button>();
    playButton.transition = Selectable::Transition::Scale;
    Text& playLabel = Label(play.GetRectTransform(), "label", "ui.play", 30, TextAnchor::MiddleCenter);
    playLabel.fontStyle = Font::Bold;

    MakeToggle(lrt, kit, "ui.sound", true);
    MakeToggle(lrt, kit, "ui.music", false);

    RectTransform& volLabelRow = CreateUIObject("volume label", &lrt);
    Element(volLabelRow, 30);
    Text& volText = Label(volLabelRow, "label", "", 22, TextAnchor::MiddleLeft);

    Image& track = Panel(lrt, kit, "volume", Color(0.1f, 0.11f, 0.16f));
    Element(track.GetRectTransform(), 24);
    Slider& slider = track.GetGameObject().AddComponent<Slider>();
    RectTransform& fillArea = CreateUIObject("fill area", &track.GetRectTransform());
    fillArea.StretchToParent();
    fillArea.SetOffsetMin({18, 0});  // half a knob in from each end keeps the knob on the track
    fillArea.SetOffsetMax({-18, 0});
    Image& fill = Panel(fillArea, kit, "fill", Color(0.3f, 0.8f, 0.5f));
    fill.GetRectTransform().StretchToParent();
    fill.raycastTarget = false;
    Image& knob = CreateUIObject("handle", &fillArea).GetGameObject().AddComponent<Image>();
    knob.sprite = kit.circle;
    knob.GetRectTransform().SetSizeDelta({36, 36});
    knob.raycastTarget = false;
    // The slider moves these two rectangles itself, so they are assigned before it gets its value.
    slider.fillRect = &fill.GetRectTransform();
    slider.handleRect = &knob.GetRectTransform();
    slider.targetGraphic = &knob;
    // The range must be widened before the value is set, or 7 would be clamped to the smaller
    // default range.
    slider.SetMaxValue(10);
    slider.SetWholeNumbers(true);
    // Holds the label by reference, so the label must live as long as the slider that owns both
    // subscriptions below; they sit in the same column. A value of 7 is shown as 07.
    auto showVolume = [&volText](float v) {
        volText.SetText(Localization::Translate("ui.volume") + ": " + NumberFormat::ZeroPadded(static_cast<int>(v), 2));
    };
    // Subscribed before SetValue, so that setting the first value also writes the caption, which
    // has no text until then.
    slider.onValueChanged.Subscribe(slider, showVolume);
    slider.SetValue(7);
    Localization::LanguageChanged().Subscribe(slider, [&slider, showVolume](const std::string&) {
        showVolume(slider.Value());
    });

    // Language switch: two toggles in a group.
    RectTransform& langRow = CreateUIObject("languages", &lrt);
    Element(langRow, 48);
    auto& lh = langRow.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    lh.spacing = 10;
    lh.childForceExpandWidth = true;
    auto& group = langRow.GetGameObject().AddComponent<ToggleGroup>();
    for (const char* code : {"en", "ru"}) {
        Image& b = Panel(langRow, kit, code, Color(0.3f, 0.33f, 0.45f));
        Toggle& t = b.GetGameObject().AddComponent<Toggle>();
        Image& on = Panel(b.GetRectTransform(), kit, "selected", Color(0.95f, 0.65f, 0.2f));
        on.GetRectTransform().StretchToParent();
        on.raycastTarget = false;
        t.graphic = &on;
        // Marks the current language without raising the event, so building the screen does not
        // switch the language.
        t.SetIsOnWithoutNotify(Localization::CurrentLanguage() == code);
        t.SetGroup(&group);
        Text& name = Label(b.GetRectTransform(), "name", "", 22, TextAnchor::MiddleCenter);
        // Each name is in its own language, so a reader can find it whatever is selected.
        name.SetText(std::string(code) == "en" ? "English" : "Русский");
        // Copied into a string that the handler below owns.
        std::string c = code;
        t.onValueChanged.Subscribe(t, [c](bool isOn) {
            // A switch changes both toggles in the group, one going off and one on; only the one
            // going on sets the language.
            if (isOn) Localization::SetLanguage(c);
        });
    }

    // Middle: a list of fifty rows in a masked scroll view.
    Image& view = Panel(root, kit, "list", Color(0.16f, 0.18f, 0.26f));
    RectTransform& vrt = view.GetRectTransform();
    vrt.SetAnchors({0.5f, 0}, {0.5f, 1});
    vrt.SetSizeDelta({360, -140});
    vrt.SetAnchoredPosition({-20, -40});
    // Cuts off rows that extend past the view.
    view.GetGameObject().AddComponent<RectMask2D>();
    ScrollRect& scroll = view.GetGameObject().AddComponent<ScrollRect>();
    scroll.horizontal = false;
    RectTransform& content = CreateUIObject("content", &vrt);
    content.SetAnchors({0, 1}, {1, 1});
    // The pivot at the top makes the content grow downwards, so the first row starts at the top of
    // the view.
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    auto& vg = content.GetGameObject().AddComponent<VerticalLayoutGroup>();
    vg.padding = {10, 10, 10, 10};
    vg.spacing = 6;
    vg.childForceExpandWidth = true;
    // Supplies the height left at 0 above: 50 rows of 44, 49 gaps of 6 and 20 of padding make
    // 2514, against a view of 580 at the reference size. That surplus is what can be scrolled.
    content.GetGameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll.content = &content;
    for (int i = 1; i <= 50; ++i) {
        Image& row = Panel(content, kit, "row", i % 2 ? Color(0.24f, 0.27f, 0.38f) : Color(0.21f, 0.24f, 0.34f));
        Element(row.GetRectTransform(), 44);
        Button& b = row.GetGameObject().AddComponent<Button>();
        Text& t = Label(row.GetRectTransform(), "label", "ui.row", 22, TextAnchor::MiddleLeft);
        t.GetRectTransform().SetOffsetMin({16, 0});
        // The component is there because Label received a key; with an empty one this pointer
        // would be null.
        t.GetGameObject().GetComponent<LocalizedLabel>()->arg = std::to_string(i);
        Ref<Image> rowRef(row);
        b.onClick.Subscribe(b, [rowRef] {
            // Two yoyo loops go to orange and back, 0.15 seconds each way. The Ref yields null
            // once the image is gone, and the click then does nothing.
            if (Image* r = rowRef.Get()) UITweens::ColorTo(*r, Color(0.95f, 0.65f, 0.2f), 0.15f).SetLoops(2, LoopType::Yoyo);
        });
    }

    // Right column: a radial progress fill, a tweened panel, rich text with a sprite.
    Image& right = Panel(root, kit, "extras", Color(0.2f, 0.23f, 0.32f));
    RectTransform& rrt = right.GetRectTransform();
    rrt.SetAnchors({1, 0}, {1, 1});
    rrt.SetPivot({1, 0.5f});
    rrt.SetSizeDelta({420, -140});
    rrt.SetAnchoredPosition({-20, -40});

    RectTransform& ringBack = CreateUIObject("progress back", &rrt);
    ringBack.SetAnchors({0, 1}, {0, 1});
    ringBack.SetPivot({0, 1});
    ringBack.SetSizeDelta({150, 150});
    ringBack.SetAnchoredPosition({24, -24});
    Image& ringBg = ringBack.GetGameObject().AddComponent<Image>();
    ringBg.sprite = kit.circle;
    ringBg.SetColor(Color(0.1f, 0.11f, 0.16f));
    Image& ring = CreateUIObject("progress", &ringBack).GetGameObject().AddComponent<Image>();
    ring.GetRectTransform().StretchToParent();
    ring.sprite = kit.circle;
    ring.type = Image::Type::Filled;
    ring.fillMethod = Image::FillMethod::Radial360;
    ring.fillOrigin = 2;
    // The starting point of the tween below, which swings between 0.68 and 1; the percent text
    // starts out to match.
    ring.SetFillAmount(0.68f);
    ring.SetColor(Color(0.3f, 0.8f, 0.5f));
    Text& pct = Label(ringBack, "percent", "", 34, TextAnchor::MiddleCenter);
    pct.fontStyle = Font::Bold;
    pct.SetText("68%");
    // Repeats without end, two seconds each way, and rewrites the number at each update: a fill of
    // 0.84 reads 84%. The callback holds plain references, so ring and text must exist while the
    // tween runs.
    UITweens::FillAmount(ring, 1.0f, 2.0f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).OnUpdate([&ring, &pct] {
        pct.SetText(NumberFormat::Pattern(ring.FillAmount() * 100.0, "0") + "%");
    });

    RectTransform& progressCaption = CreateUIObject("progress caption", &rrt);
    progressCaption.SetAnchors({0, 1}, {1, 1});
    progressCaption.SetPivot({0, 1});
    progressCaption.SetSizeDelta({-200, 40});
    // Starts to the right of the ring, which ends at 174, and has its middle at 100 below the top,
    // level with the ring's centre at 99.
    progressCaption.SetAnchoredPosition({190, -80});
    Label(progressCaption, "text", "ui.progress", 26, TextAnchor::MiddleLeft);

    Image& bounce = Panel(rrt, kit, "tweened panel", Color(0.85f, 0.35f, 0.45f));
    RectTransform& brt = bounce.GetRectTransform();
    brt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    brt.SetSizeDelta({300, 70});
    // The tween below swings the panel from here to 30. At either end a panel 300 wide still keeps
    // 30 units from the edge of the 420 column.
    brt.SetAnchoredPosition({-30, 0});
    Label(brt, "label", "ui.panel", 24, TextAnchor::MiddleCenter);
    UITweens::AnchorPos(brt, {30, 0}, 1.2f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

    RectTransform& rich = CreateUIObject("rich text", &rrt);
    rich.SetAnchors({0, 0}, {1, 0});
    rich.SetPivot({0.5f, 0});
    rich.SetSizeDelta({-48, 160});
    rich.SetAnchoredPosition({0, 24});
    Text& richText = Label(rich, "text", "", 24, TextAnchor::LowerLeft);
    // Shared by the text function and the click handler. Both hold the pointer, so the count
    // outlives this builder and a change made by one is seen by the other.
    auto coins = std::make_shared<int>(1250);
    auto showRich = [&richText, coins] {
        // Rebuilds the whole text, since translations and numbers are mixed: with 1250 coins the
        // last line shows twice that, 2500, grouped in thousands.
        richText.SetText(Localization::Translate("ui.rich") + "\n" +
                         Format(Localization::Translate("ui.coins"), NumberFormat::Thousands(std::int64_t{*coins})) +
                         "\n" + Localization::Translate("Total") + "<indent=60%><sprite index=coin> " +
                         NumberFormat::Thousands(std::int64_t{*coins * 2}));
    };
    // The first fill; later ones come from a language change or the Play button.
    showRich();
    Localization::LanguageChanged().Subscribe(richText, [showRich](const std::string&) { showRich(); });

    // Play: a punch of the tweened panel and more coins.
    Ref<RectTransform> brtRef(brt);
    playButton.onClick.Subscribe(playButton, [brtRef, coins, showRich] {
        *coins += 100;
        // Changing the count raises no event, so the text is redrawn by hand.
        showRich();
        // If the panel is gone, the coins still count and only the punch is skipped.
        if (RectTransform* b = brtRef.Get()) {
            auto seq = Tweens::CreateSequence();
            // Grows for 0.1 seconds and returns in 0.2. It changes scale only, so it can run over
            // the endless sideways tween, and it ends at 1 wherever it started.
            seq.Append(Tweens::Scale(b->GetTransform(), 1.15f, 0.1f)).Append(Tweens::Scale(b->GetTransform(), 1.0f, 0.2f));
        }
    });
}

void RegisterUIShowcaseScene(platform::World& world) {
    world.RegisterScene({"UIShowcase", nullptr, [](platform::Scene, const std::shared_ptr<void>&) { BuildUIShowcase(); }});
}

}  // namespace crumple
