#include "vehicle/ui/DrivingLayout.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progress/FlagController.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/PlayerController.h"
#include "vehicle/ui/ButtonCustom.h"
#include "vehicle/ui/ButtonManager.h"
#include "vehicle/ui/CarStateUI.h"
#include "vehicle/ui/MobileControls.h"
#include "vehicle/ui/MobileUI.h"

namespace Velk {

using namespace platform;

namespace {

// A soft-edged disc or ring (inner radius as a share of the outer), white with alpha.
std::shared_ptr<Sprite> Disc(float inner, const char* name) {
    const int size = 128;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 255);
    const float r = size * 0.5f - 1.0f, ri = r * inner;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size * 0.5f, y + 0.5f - size * 0.5f);
            float a = Mathf::Clamp01(r - d + 0.5f);
            if (inner > 0.0f) a *= Mathf::Clamp01(d - ri + 0.5f);
            px[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    return Sprite::Create(Texture::Create(size, size, std::move(px), name), {}, name);
}

const std::shared_ptr<Sprite>& Circle() {
    static const auto s = Disc(0.0f, "ui-disc");
    return s;
}
const std::shared_ptr<Sprite>& Ring() {
    static const auto s = Disc(0.78f, "ui-ring");
    return s;
}

RectTransform& Place(RectTransform& rt, Vector2 anchor, Vector2 position, Vector2 size) {
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
}

Image& Shape(RectTransform& parent, const std::string& name, const std::shared_ptr<Sprite>& sprite, Color color) {
    RectTransform& rt = CreateUIObject(name, &parent);
    Image& img = rt.GetGameObject().AddComponent<Image>();
    img.sprite = sprite;
    img.SetColor(color);
    img.raycastTarget = false;
    return img;
}

Text& Caption(RectTransform& parent, const std::string& name, const std::string& text, float size,
              Color color = Color::white, TextAnchor align = TextAnchor::MiddleCenter) {
    RectTransform& rt = CreateUIObject(name, &parent);
    rt.StretchToParent();
    Text& t = rt.GetGameObject().AddComponent<Text>();
    t.fontSize = size;
    t.fontStyle = Font::Bold;
    t.alignment = align;
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    t.SetColor(color);
    t.SetText(text);
    t.raycastTarget = false;
    return t;
}

// A control a finger holds: a translucent disc with its caption.
ButtonCustom& Pad(RectTransform& parent, const std::string& name, const std::string& key, Vector2 anchor,
                  Vector2 position, float size, Color color) {
    Image& img = Shape(parent, name, Circle(), color);
    img.raycastTarget = true;
    Place(img.GetRectTransform(), anchor, position, {size, size});
    Caption(img.GetRectTransform(), "Caption", Localization::Translate(key), size * 0.2f);
    return img.GetGameObject().AddComponent<ButtonCustom>();
}

const Color kGas{0.2f, 0.7f, 0.3f, 0.55f};
const Color kBrake{0.85f, 0.25f, 0.2f, 0.55f};
const Color kSteer{0.25f, 0.45f, 0.85f, 0.5f};
const Color kAux{0.15f, 0.15f, 0.2f, 0.55f};
const Color kLampPlate{0.16f, 0.17f, 0.2f, 1};

struct Pedals {
    ButtonCustom *gas, *brake, *handBrake, *boost;
};

// Under the right thumb: the throttle in the corner, the brake beside it,
// hand brake and boost above them.
Pedals BuildPedals(RectTransform& scheme) {
    Pedals p{};
    p.gas = &Pad(scheme, "Throttle", "controls.throttle", {1, 0}, {0, 0}, 170, kGas);
    p.brake = &Pad(scheme, "Brake", "controls.brake", {1, 0}, {-190, 0}, 150, kBrake);
    p.handBrake = &Pad(scheme, "HandBrake", "controls.handbrake", {1, 0}, {-190, 170}, 110, kAux);
    p.boost = &Pad(scheme, "Boost", "controls.boost", {1, 0}, {-20, 190}, 110, Color(0.9f, 0.55f, 0.1f, 0.55f));
    return p;
}

// A scheme's own pedal set: every scheme has the same four.
template <typename Controls>
Controls& WithPedals(Controls& c, RectTransform& scheme) {
    const Pedals p = BuildPedals(scheme);
    c.AccelerationBtn = p.gas;
    c.BrakeReverseBtn = p.brake;
    c.HandBrakeBtn = p.handBrake;
    c.BoostBtn = p.boost;
    return c;
}

RectTransform& RectOf(Component& c) { return *c.GetComponent<RectTransform>(); }

// A caption that shrinks to stay inside its button in every language.
Text& FitCaption(Text& t) {
    t.horizontalOverflow = HorizontalWrapMode::Wrap;
    t.resizeTextForBestFit = true;
    t.resizeTextMinSize = 12;
    t.resizeTextMaxSize = t.fontSize;
    t.GetRectTransform().SetOffsetMin({4, 2});
    t.GetRectTransform().SetOffsetMax({-4, -2});
    return t;
}

// A button a finger taps (not one held while driving), placed from the top left.
Button& Key(RectTransform& parent, const std::string& name, Vector2 position, Vector2 size,
            const char* captionKey = nullptr, float captionSize = 24) {
    Image& bg = Shape(parent, name, nullptr, Color(0.1f, 0.12f, 0.18f, 0.8f));
    bg.raycastTarget = true;
    Place(bg.GetRectTransform(), {0, 1}, position, size);
    auto& b = bg.GetGameObject().AddComponent<Button>();
    b.targetGraphic = &bg;
    if (captionKey) FitCaption(Caption(bg.GetRectTransform(), "Caption", Localization::Translate(captionKey), captionSize));
    return b;
}

constexpr int kMoreKeys = 5;
constexpr float kMoreKeyWidth = 78, kMoreKeyGap = 8, kKeyHeight = 56, kSecondRow = -258;
// The panel's row: at the top, under the coin counter (which ends 88 below this safe
// area's top) and between the overlay's bonus pills and its pause button, so it never
// covers the car or the road ahead.
constexpr float kMoreRowTop = -90;

RectTransform& Scheme(RectTransform& safe, const std::string& name) {
    RectTransform& rt = CreateUIObject(name, &safe);
    rt.StretchToParent();
    return rt;
}

}  // namespace

MobileUI& DrivingLayout::BuildMobileControls(CarControllerInput& input, PlayerController& player) {
    RectTransform& root = CreateUIObject("Mobile controls");
    GameObject& go = root.GetGameObject();
    // Built asleep: MobileUI decides at wake-up whether it shows, with its fields set.
    go.SetActive(false);
    auto& canvas = go.AddComponent<Canvas>();
    canvas.sortOrder = -1;  // under every screen opened over the level (overlay, map, finish)
    auto& scaler = go.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280, 720};
    scaler.matchWidthOrHeight = 0.5f;
    go.AddComponent<ButtonManager>();

    RectTransform& safe = CreateUIObject("Safe area", &root);
    safe.SetAnchors({kSafeMargin, kSafeMargin}, {1 - kSafeMargin, 1 - kSafeMargin});
    safe.SetSizeDelta({0, 0});
    safe.SetAnchoredPosition({0, 0});

    auto& ui = go.AddComponent<MobileUI>();
    ui.UserInput = &input;
    ui.Player = &player;
    // One layout serves both values of the remote switch.
    ui.IsLikeInPubg = Game::FlagController::UseButtonsLikeInPubgMobile();

    {
        RectTransform& s = Scheme(safe, "Buttons");
        auto& c = WithPedals(s.GetGameObject().AddComponent<ButtonControls>(), s);
        c.LeftSteerBtn = &Pad(s, "Left", "controls.left", {0, 0}, {0, 0}, 150, kSteer);
        c.RightSteerBtn = &Pad(s, "Right", "controls.right", {0, 0}, {170, 0}, 150, kSteer);
        ui.AllControls.emplace_back(&c);
    }
    {
        RectTransform& s = Scheme(safe, "Tilt");
        auto& c = WithPedals(s.GetGameObject().AddComponent<AccelerometerControls>(), s);
        Text& hint = Caption(s, "Tilt hint", Localization::Translate("controls.tilt.hint"), 22,
                             Color(1, 1, 1, 0.75f), TextAnchor::LowerLeft);
        Place(hint.GetRectTransform(), {0, 0}, {0, 0}, {320, 40});
        ui.AllControls.emplace_back(&c);
    }
    {
        RectTransform& s = Scheme(safe, "Wheel");
        auto& c = WithPedals(s.GetGameObject().AddComponent<SteerWheelControls>(), s);
        Image& wheel = Shape(s, "SteeringWheel", Ring(), Color(0.9f, 0.9f, 0.95f, 0.6f));
        wheel.raycastTarget = true;
        Place(wheel.GetRectTransform(), {0, 0}, {125, 125}, {250, 250});
        // Turned about its middle: about the corner it swung off its place as it turned.
        wheel.GetRectTransform().SetPivot({0.5f, 0.5f});
        // A spoke and a top mark show how far the wheel is turned.
        Image& spoke = Shape(wheel.GetRectTransform(), "Spoke", nullptr, Color(0.9f, 0.9f, 0.95f, 0.6f));
        Place(spoke.GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {200, 18}).SetPivot({0.5f, 0.5f});
        Image& mark = Shape(wheel.GetRectTransform(), "Top mark", nullptr, Color(1, 0.3f, 0.2f, 0.9f));
        Place(mark.GetRectTransform(), {0.5f, 1}, {0, -2}, {16, 30});
        c.SteerWheel = &wheel.GetGameObject().AddComponent<SteerWheelUI>();
        ui.AllControls.emplace_back(&c);
    }

    // Top left, under the overlay's read-outs (its bonus pills end 186 below the top of
    // this area) and clear of the steering wheel: the scheme switch shows the scheme in use.
    Button& next = Key(safe, "Controls", {0, -194}, {250, kKeyHeight});
    ui.SelectNextControl = &next;
    ui.CurrentControlText = &FitCaption(Caption(RectOf(next), "Scheme", "", 21));
    ui.ChangeViewBtn = &Key(safe, "Camera", {0, kSecondRow}, {160, kKeyHeight}, "controls.camera");

    // Beside the camera button, the switch of the panel that holds the rest in a row
    // along the top; the keys shown (respawn only on checkpoint levels) stay centred.
    Button& more = Key(safe, "MoreControls", {170, kSecondRow}, {kTopLeftButtonsWidth - 170, kKeyHeight});
    ui.MoreControlsBtn = &more;
    ui.MoreControlsText = &FitCaption(Caption(RectOf(more), "Caption", "", 21));
    RectTransform& panel = CreateUIObject("More controls", &safe);
    Place(panel, {0.5f, 1}, {0, kMoreRowTop},
          {kMoreKeys * kMoreKeyWidth + (kMoreKeys - 1) * kMoreKeyGap, kKeyHeight});
    auto& row = panel.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    row.spacing = kMoreKeyGap;
    row.childAlignment = TextAnchor::UpperCenter;
    row.childControlWidth = false;
    row.childControlHeight = false;
    ui.MoreControlsPanel = &panel.GetGameObject();
    struct MoreKey {
        const char* name;
        const char* caption;
        platform::Ref<Button> MobileUI::*slot;
    };
    const MoreKey keys[kMoreKeys] = {{"NextGear", "controls.gear_up", &MobileUI::NextGearBtn},
                                     {"PrevGear", "controls.gear_down", &MobileUI::PrevGearBtn},
                                     {"SwitchLights", "controls.lights", &MobileUI::SwitchLightsBtn},
                                     {"ResetCar", "controls.reset", &MobileUI::ResetCarBtn},
                                     {"RestoreCar", "controls.respawn", &MobileUI::RestoreCarBtn}};
    for (int i = 0; i < kMoreKeys; ++i)
        ui.*keys[i].slot = &Key(panel, keys[i].name, {i * (kMoreKeyWidth + kMoreKeyGap), 0}, {kMoreKeyWidth, kKeyHeight},
                                keys[i].caption, 20);

    go.SetActive(true);
    return ui;
}

CarStateUI& DrivingLayout::BuildDashboard(PlayerController& player) {
    RectTransform& root = CreateUIObject("Dashboard canvas");
    GameObject& go = root.GetGameObject();
    go.SetActive(false);
    auto& canvas = go.AddComponent<Canvas>();
    canvas.sortOrder = -2;
    auto& scaler = go.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280, 720};
    scaler.matchWidthOrHeight = 0.5f;
    RectTransform& safe = CreateUIObject("Safe area", &root);
    safe.SetAnchors({kSafeMargin, kSafeMargin}, {1 - kSafeMargin, 1 - kSafeMargin});
    safe.SetSizeDelta({0, 0});

    // Bottom centre, between the thumbs.
    Image& panel = Shape(safe, "Dashboard", nullptr, Color(0.05f, 0.06f, 0.09f, 0.55f));
    Place(panel.GetRectTransform(), {0.5f, 0}, {0, 0}, {300, 170});
    RectTransform& p = panel.GetRectTransform();

    auto& hud = go.AddComponent<CarStateUI>();
    hud.UpdateSpeedTime = 0.1f;
    // Tachometer: a ring that fills clockwise from the bottom left, a needle over it.
    Image& dialBack = Shape(p, "Tachometer", Ring(), Color(1, 1, 1, 0.15f));
    Place(dialBack.GetRectTransform(), {0.5f, 0.5f}, {0, -10}, {136, 136});
    Image& fill = Shape(p, "Tachometer fill", Ring(), Color(1, 1, 1, 0.85f));
    Place(fill.GetRectTransform(), {0.5f, 0.5f}, {0, -10}, {136, 136});
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Radial360;
    fill.fillOrigin = 0;
    fill.fillClockwise = true;
    // Turned so the scale runs from half past seven round to half past four, the gap at the bottom.
    fill.GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, -45));
    hud.FillTachometrImage = &fill;
    hud.ZeroRpmFill = 0.0f;
    hud.MaxRpmFill = 0.75f;
    RectTransform& pivot = CreateUIObject("Needle pivot", &dialBack.GetRectTransform());
    Place(pivot, {0.5f, 0.5f}, {0, 0}, {0, 0}).SetPivot({0.5f, 0.5f});
    Image& needle = Shape(pivot, "Needle", nullptr, Color::white);
    needle.GetRectTransform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    needle.GetRectTransform().SetPivot({0.5f, 0.0f});
    needle.GetRectTransform().SetSizeDelta({5, 56});
    hud.ArrowRotateTransform = &pivot.GetTransform();
    hud.ArrowImage = &needle;
    // Needle from bottom left (0 rpm) clockwise over the top to bottom right (the limit).
    hud.ZeroRpmArrowAngle = 135.0f;
    hud.MaxRpmArrowAnle = -135.0f;
    Image& gearCircle = Shape(dialBack.GetRectTransform(), "Gear circle", Circle(), Color::white);
    Place(gearCircle.GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {44, 44}).SetPivot({0.5f, 0.5f});
    hud.GearCircleImage = &gearCircle;
    Text& gear = Caption(gearCircle.GetRectTransform(), "Gear", "N", 28, Color::white);
    hud.CurrentGearText = &gear;
    gearCircle.SetColor(Color(1, 1, 1, 0.25f));
    // Speed and unit under the dial.
    RectTransform& speedBox = CreateUIObject("Speed", &p);
    Place(speedBox, {0.5f, 0}, {0, 6}, {150, 44});
    hud.CurrentSpeedText = &Caption(speedBox, "Speed value", "0", 38);
    RectTransform& unitBox = CreateUIObject("Unit", &p);
    Place(unitBox, {0.5f, 0}, {62, 8}, {60, 22});
    hud.MeasurementUnits = &Caption(unitBox, "Unit text", "kmh", 18, Color(1, 1, 1, 0.7f), TextAnchor::MiddleLeft);

    // Turbo: a small dial at the top left; boost: a bar at the right.
    Image& turbo = Shape(p, "Turbo", Ring(), Color(1, 1, 1, 0.3f));
    Place(turbo.GetRectTransform(), {0, 1}, {12, -10}, {44, 44});
    RectTransform& turboPivot = CreateUIObject("Turbo pivot", &turbo.GetRectTransform());
    Place(turboPivot, {0.5f, 0.5f}, {0, 0}, {0, 0}).SetPivot({0.5f, 0.5f});
    Image& turboNeedle = Shape(turboPivot, "Turbo needle", nullptr, Color(0.4f, 0.8f, 1, 1));
    turboNeedle.GetRectTransform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    turboNeedle.GetRectTransform().SetPivot({0.5f, 0.0f});
    turboNeedle.GetRectTransform().SetSizeDelta({4, 19});
    Caption(turbo.GetRectTransform(), "Turbo label", "TURBO", 11, Color(1, 1, 1, 0.7f)).GetRectTransform()
        .SetAnchoredPosition({0, -30});
    hud.TurboStateGO = &turbo.GetGameObject();
    hud.TurboArrowTransform = &turboPivot.GetTransform();
    hud.ZeroTurboAngle = 90.0f;
    hud.MaxTurboAngle = -90.0f;
    Image& boostBack = Shape(p, "Boost gauge", nullptr, Color(1, 1, 1, 0.15f));
    Place(boostBack.GetRectTransform(), {1, 0.5f}, {-20, 10}, {18, 90});
    Image& boostFill = Shape(boostBack.GetRectTransform(), "Boost fill", nullptr, Color(1, 0.6f, 0.1f, 0.95f));
    boostFill.GetRectTransform().StretchToParent();
    boostFill.type = Image::Type::Filled;
    boostFill.fillMethod = Image::FillMethod::Vertical;
    boostFill.fillOrigin = 0;
    hud.BoostStateGO = &boostBack.GetGameObject();
    hud.BoostFillImage = &boostFill;

    // Lamps along the top edge of the panel, each on an opaque plate so its caption
    // reads the same over any scenery while it is dark.
    auto lamp = [&](const std::string& name, const char* text, float x, Color c) -> Image& {
        Image& plate = Shape(p, name + " plate", nullptr, kLampPlate);
        Place(plate.GetRectTransform(), {0.5f, 1}, {x, -4}, {54, 22});
        Image& img = Shape(plate.GetRectTransform(), name, nullptr, c);
        img.GetRectTransform().StretchToParent();
        Caption(img.GetRectTransform(), "Lamp text", text, 15, hud.UnlitLampTextColor);
        return img;
    };
    hud.HandbrakeIcon = &lamp("Hand brake lamp", "(P)", -60, Color(0.95f, 0.25f, 0.2f, 1));
    hud.ABSIcon = &lamp("ABS lamp", "ABS", 0, Color(1, 0.75f, 0.1f, 1));
    hud.TCSIcon = &lamp("TCS lamp", "TCS", 60, Color(1, 0.75f, 0.1f, 1));

    // Damage diagram: a top view of the car beside the dial, wheels at their places.
    Image& body = Shape(p, "Damage diagram", nullptr, Color(1, 1, 1, 0.12f));
    Place(body.GetRectTransform(), {0, 0}, {14, 12}, {40, 70});
    RectTransform& centre = CreateUIObject("Wheels", &body.GetRectTransform());
    Place(centre, {0.5f, 0.5f}, {0, 0}, {0, 0}).SetPivot({0.5f, 0.5f});
    Image& wheel = Shape(centre, "Wheel", nullptr, Color::white);
    Place(wheel.GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {10, 18}).SetPivot({0.5f, 0.5f});
    hud.WheelImageRef = &wheel;
    hud.MaxLocalDistanceBetweenWheels = 32.0f;
    Image& engine = Shape(centre, "Engine", Circle(), Color::white);
    Place(engine.GetRectTransform(), {0.5f, 0.5f}, {0, 18}, {14, 14}).SetPivot({0.5f, 0.5f});
    hud.EngineImage = &engine;

    go.SetActive(true);
    player.InitializeObjects.emplace_back(&hud);
    return hud;
}

}  // namespace Velk
