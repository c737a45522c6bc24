#include "game/garage/GarageScene.h"

#include "game/garage/CarShopUI.h"
#include "game/garage/CarsShop.h"
#include "game/garage/UpgradePanel.h"
#include "game/scenes/StartScreen.h"
#include "game/screens/CoinIcon.h"
#include "game/screens/MoneyView.h"
#include "game/screens/UIKit.h"
#include "game/shop/CoinShop.h"
#include "game/tutorial/GuideSteps.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "vehicle/Settings.h"
#include "vehicle/camera/SceneCameras.h"
#include "vehicle/bike/BikeDescription.h"
#include "vehicle/models/BikeModelBuilder.h"
#include "vehicle/models/CarModelBuilder.h"

namespace Game {

using namespace platform;

namespace {

const Color kPanel{0.08f, 0.1f, 0.15f, 0.86f};
using UIKit::kBlue;
using UIKit::kGreen;
const Color kOrange{0.95f, 0.55f, 0.12f, 1};
using UIKit::kGold;
using UIKit::kSoft;

GameObject& Solid(const char* name, std::shared_ptr<Mesh> mesh, Color color, Vector3 at, float smoothness = 0.2f) {
    auto& o = GameObject::Create(name);
    o.GetTransform().SetPosition(at);
    o.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
    auto m = Material::Create(ShaderKind::Lit, color, std::string("Garage-") + name);
    m->smoothness = smoothness;
    o.AddComponent<MeshRenderer>().SetSharedMaterial(m);
    return o;
}

void Room() {
    RenderSettings::Reset();
    RenderSettings::ambientLight = {0.34f, 0.36f, 0.42f, 1};
    RenderSettings::shadowDistance = 30.0f;
    Solid("Floor", Mesh::CreatePlane(40, 40, 2, 2), {0.2f, 0.21f, 0.23f, 1}, {0, 0, 0}, 0.35f);
    Solid("Back wall", Mesh::CreateCube({40, 12, 0.4f}), {0.28f, 0.3f, 0.34f, 1}, {0, 6, 9});
    Solid("Left wall", Mesh::CreateCube({0.4f, 12, 40}), {0.26f, 0.27f, 0.31f, 1}, {-12, 6, 0});
    Solid("Right wall", Mesh::CreateCube({0.4f, 12, 40}), {0.26f, 0.27f, 0.31f, 1}, {12, 6, 0});
    // A yellow stripe along the wall, at bumper height.
    Solid("Wall stripe", Mesh::CreateCube({40, 0.35f, 0.1f}), {0.85f, 0.66f, 0.14f, 1}, {0, 1.2f, 8.75f});

    auto& sunObj = GameObject::Create("Ceiling light");
    sunObj.GetTransform().SetRotation(Quaternion::Euler(62.0f, 20.0f, 0.0f));
    auto& sun = sunObj.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.color = {1.0f, 0.96f, 0.9f, 1};
    sun.intensity = 1.1f;
    sun.shadows = LightShadows::Soft;
    sun.shadowStrength = 0.7f;
    for (float x : {-4.0f, 4.0f}) {
        auto& lamp = GameObject::Create("Lamp");
        lamp.GetTransform().SetPosition({x, 4.5f, -2.0f});
        auto& l = lamp.AddComponent<Light>();
        l.type = LightType::Point;
        l.color = {1.0f, 0.9f, 0.75f, 1};
        l.intensity = 1.4f;
        l.range = 12.0f;
    }
}

// The turntable with every car on it, one shown at a time.
CarsShop& Cars() {
    Solid("Turntable base", Mesh::CreateCylinder(3.6f, 0.16f, 48), {0.12f, 0.13f, 0.15f, 1}, {0, 0.08f, 0}, 0.5f);
    GameObject& table = Solid("Turntable", Mesh::CreateCylinder(3.3f, 0.06f, 48), {0.4f, 0.42f, 0.46f, 1},
                              {0, 0.19f, 0}, 0.6f);
    table.GetTransform().SetRotation(Quaternion::Euler(0, 215.0f, 0));
    auto& spin = table.AddComponent<CameraScroll>();
    spin._autoScrollSpeed = 20.0f;
    spin._delayBeforeAutoScroll = 2.0f;

    auto& shopObject = GameObject::Create("CarsShop");
    auto& shop = shopObject.AddComponent<CarsShop>();
    shop._levelSelectionScene = GarageScene::MapScene;
    for (const std::string& name : Velk::B::GameSettings().AvailableVehicles) {
        auto& car = GameObject::Create("Car " + name, &table.GetTransform());
        car.GetTransform().SetLocalPosition({0, 0.03f, 0});
        if (auto plan = Velk::CarBodyPlan::Preset(name)) {
            Velk::CarModelBuilder::Build(*plan, car);
        } else if (Velk::BikeDescription::IsBike(name)) {
            if (auto bike = Velk::BikeDescription::Load(name)) Velk::BikeModelBuilder::Build(bike->plan, name, car);
        } else {
            platform::Log::WarningFormat("[Garage] No model for {0}: its turntable stays empty", name);
        }
        car.SetActive(false);
        shop.cars.push_back({name, &car});
    }
    return shop;
}

void GarageCamera(CarsShop& shop) {
    auto& rig = GameObject::Create("Garage camera");
    auto& holder = GameObject::Create("View holder", &rig.GetTransform());
    auto& camObj = GameObject::Create("Main Camera", &holder.GetTransform());
    camObj.SetTag("MainCamera");
    camObj.GetTransform().SetLocalPosition({0.0f, 3.0f, -10.5f});
    auto& cam = camObj.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {0.1f, 0.11f, 0.14f, 1};
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 200.0f;

    auto& follow = rig.AddComponent<CarSelectorCamera>();
    follow.cam = &camObj.GetTransform();
    follow.lookAtOffset = {0, 0.2f, 0};
    follow.viewShift = &holder.GetTransform();
    Ref<CarsShop> shopRef = &shop;
    follow.findCar = [shopRef]() -> Transform* {
        if (!shopRef) return nullptr;
        const int i = shopRef->CurrentCarIndex();
        if (i < 0 || i >= static_cast<int>(shopRef->cars.size())) return nullptr;
        GameObject* car = shopRef->cars[static_cast<std::size_t>(i)].object.Get();
        return car ? &car->GetTransform() : nullptr;
    };
    // The panels take the right side: the car sits left of the middle, less so on a tablet.
    auto& fit = rig.AddComponent<CameraAspectRatioFitter>();
    fit._mainCamera = &cam;
    fit._quad = &holder.GetTransform();
    fit._settings = CameraAspectRatioFitter::Presets(38.0f, 1.6f);
}

Button& Key(RectTransform& parent, const char* name, const char* key, Color color, Vector2 anchor, Vector2 pos,
            Vector2 size, float fontSize = 30) {
    Button& b = UIKit::Button(parent, name, key, color);
    b.transition = Selectable::Transition::Scale;
    UIKit::Place(UIKit::Rect(b), anchor, pos, size);
    if (auto* caption = b.GetComponentInChildren<Text>()) {
        caption->fontSize = fontSize;
        caption->fontStyle = Font::Bold;
    }
    return b;
}

// A padlock drawn from two panels.
GameObject& LockIcon(RectTransform& parent) {
    RectTransform& root = CreateUIObject("Lock icon", &parent);
    UIKit::Place(root, {0.5f, 1}, {0, -86}, {64, 72});
    Image& shackle = UIKit::Panel(root, "Shackle", Color(0.8f, 0.82f, 0.86f, 1));
    UIKit::Place(shackle.GetRectTransform(), {0.5f, 1}, {0, 0}, {40, 44});
    Image& hole = UIKit::Panel(shackle.GetRectTransform(), "Hole", kPanel);
    UIKit::Place(hole.GetRectTransform(), {0.5f, 1}, {0, -9}, {24, 40});
    Image& body = UIKit::Panel(root, "Body", kGold);
    UIKit::Place(body.GetRectTransform(), {0.5f, 0}, {0, 0}, {64, 44});
    Image& key = UIKit::Panel(body.GetRectTransform(), "Keyhole", Color(0.3f, 0.22f, 0.05f, 1));
    UIKit::Place(key.GetRectTransform(), {0.5f, 0.5f}, {0, 0}, {10, 20});
    for (Image* i : {&shackle, &hole, &body, &key}) i->raycastTarget = false;
    return root.GetGameObject();
}

void ShopPanel(RectTransform& root, CarsShop& shop) {
    Image& back = UIKit::Panel(root, "Shop panel", kPanel);
    RectTransform& panel = back.GetRectTransform();
    UIKit::Place(panel, {0, 0}, {24, 24}, {640, 240});
    auto& ui = back.GetGameObject().AddComponent<CarShopUI>();
    ui._carsShop = &shop;

    Text& name = UIKit::Label(panel, "Car name", "", 44, TextAnchor::MiddleCenter);
    name.fontStyle = Font::Bold;
    UIKit::Place(name.GetRectTransform(), {0.5f, 1}, {0, -12}, {380, 56});
    ui._carNameText = &name;
    ui._previousCarButton = &Key(panel, "PreviousCar", "", kBlue, {0, 0.5f}, {16, 0}, {96, 150}, 56);
    ui._nextCarButton = &Key(panel, "NextCar", "", kBlue, {1, 0.5f}, {-16, 0}, {96, 150}, 56);
    ui._previousCarButton->GetComponentInChildren<Text>()->SetText("<");
    ui._nextCarButton->GetComponentInChildren<Text>()->SetText(">");

    GameObject& lock = LockIcon(panel);
    UIKit::Place(RectOf(lock), {0.5f, 1}, {-100, -74}, {64, 72});
    ui._lockIcon = &lock;
    // The price belongs to the locked look: it shows and hides with the lock.
    Text& cost = UIKit::Label(RectOf(lock), "Price", "", 36, TextAnchor::MiddleLeft, kGold);
    CoinIcon::Use(cost);
    cost.fontStyle = Font::Bold;
    UIKit::Place(cost.GetRectTransform(), {1, 0.5f}, {10, 0}, {190, 68});
    cost.GetRectTransform().SetPivot({0, 0.5f});
    ui._costText = &cost;
    ui._buyButton = &Key(panel, "Buy", "Buy", kGreen, {0.5f, 0}, {0, 18}, {300, 70}, 34);
    ui._selectButton = &Key(panel, "Select", "Select", kGreen, {0.5f, 0}, {0, 18}, {300, 70}, 34);

    Image& notice = UIKit::Panel(root, "Short of coins", Color(0.35f, 0.08f, 0.06f, 0.9f));
    notice.raycastTarget = false;
    UIKit::Place(notice.GetRectTransform(), {0, 0}, {94, 276}, {500, 52});
    Text& shortText = UIKit::Label(notice.GetRectTransform(), "Text", "", 28, TextAnchor::MiddleCenter,
                                   Color(1, 0.82f, 0.7f));
    notice.GetGameObject().SetActive(false);
    ui._shortText = &shortText;
    ui._shortNotice = &notice.GetGameObject();
}

void UpgradePanels(RectTransform& root, CarsShop& shop) {
    struct Kind {
        CarUpgradeType type;
        const char* button;
        const char* title;
    };
    const Kind kinds[] = {{CarUpgradeType::Engine, "UpgradeEngine", "garage.engine"},
                          {CarUpgradeType::Controllability, "UpgradeControllability", "garage.controllability"},
                          {CarUpgradeType::Durability, "UpgradeDurability", "garage.durability"}};
    float y = -100;
    for (const Kind& k : kinds) {
        Image& back = UIKit::Panel(root, std::string("Upgrade panel ") + ToString(k.type), kPanel);
        RectTransform& panel = back.GetRectTransform();
        UIKit::Place(panel, {1, 1}, {-24, y}, {400, 130});
        auto& up = back.GetGameObject().AddComponent<UpgradePanel>();
        up._upgradeType = k.type;
        up._carsShop = &shop;

        Text& title = UIKit::Label(panel, "Title", k.title, 28, TextAnchor::MiddleLeft);
        title.fontStyle = Font::Bold;
        UIKit::Place(title.GetRectTransform(), {0, 1}, {18, -6}, {240, 38});
        Text& level = UIKit::Label(panel, "Level", "", 26, TextAnchor::MiddleRight, kGold);
        UIKit::Place(level.GetRectTransform(), {1, 1}, {-18, -6}, {130, 38});
        up._currentLevel = &level;

        Image& barBack = UIKit::Panel(panel, "Progress", Color(0, 0, 0, 0.5f));
        barBack.raycastTarget = false;
        UIKit::Place(barBack.GetRectTransform(), {0, 1}, {18, -50}, {270, 14});
        auto& bar = barBack.GetGameObject().AddComponent<Slider>();
        bar.SetInteractable(false);
        Image& fill = UIKit::Panel(barBack.GetRectTransform(), "Fill", Color(0.35f, 0.8f, 0.4f, 1));
        fill.raycastTarget = false;
        fill.GetRectTransform().StretchToParent();
        bar.fillRect = &fill.GetRectTransform();
        bar.SetValueWithoutNotify(0.0f);
        up._upgradeProgress = &bar;
        Text& percent = UIKit::Label(panel, "Percent", "", 22, TextAnchor::MiddleRight, kSoft);
        UIKit::Place(percent.GetRectTransform(), {1, 1}, {-18, -42}, {80, 28});
        up._upgradePercent = &percent;

        Button& buy = UIKit::Button(panel, k.button, "", kGreen);
        buy.transition = Selectable::Transition::Scale;
        UIKit::Place(UIKit::Rect(buy), {0.5f, 0}, {0, 10}, {364, 48});
        up._buyButton = &buy;
        up._fakeButton = buy.GetComponent<Image>();
        Text* caption = buy.GetComponentInChildren<Text>();
        Image& coin = CoinIcon::Image(UIKit::Rect(buy), "Coin", 36);
        UIKit::Place(coin.GetRectTransform(), {0.5f, 0.5f}, {-70, 0}, {36, 36});
        up._coinIcon = &coin;
        if (caption) {
            caption->fontSize = 30;
            caption->fontStyle = Font::Bold;
            caption->alignment = TextAnchor::MiddleLeft;
            caption->GetRectTransform().SetOffsetMin({160, 0});
            up._price = caption;
        }
        y -= 142;
    }
}

void Overlay(CarsShop& shop) {
    RectTransform& root = UIKit::Canvas("Garage canvas", 0);
    Text& title = UIKit::Label(root, "Title", "garage.title", 46, TextAnchor::MiddleLeft);
    title.fontStyle = Font::Bold;
    UIKit::Place(title.GetRectTransform(), {0, 1}, {28, -18}, {500, 60});

    MoneyView& money = MoneyView::Build(root);
    UIKit::Place(UIKit::Rect(money), {1, 1}, {-24, -20}, {230, 60});
    CoinShop::Build(money);

    Button& map = Key(root, "Map", "garage.map", kOrange, {1, 0}, {-24, 24}, {300, 84}, 40);
    Ref<CarsShop> shopRef = &shop;
    map.onClick.Subscribe(map, [shopRef] {
        if (shopRef) shopRef->OpenMap();
    });

    ShopPanel(root, shop);
    UpgradePanels(root, shop);
    // The guide for a player who failed the container jump and can afford the engine upgrade.
    Scripts::Tutorial::GuideSteps::Garage(root, [shopRef](const std::string& car) {
        if (shopRef) shopRef->ShowAndDrive(car);
    });

    RectTransform& cover = UIKit::Canvas("Loading canvas", 50);
    Image& shade = UIKit::Panel(cover, "Cover", Color(0.06f, 0.07f, 0.1f, 0.96f));
    shade.GetRectTransform().StretchToParent();
    Text& text = UIKit::Label(cover, "Loading", "finish.loading", 44);
    text.fontStyle = Font::Bold;
    cover.GetGameObject().SetActive(false);
    shop._loadingCanvas = &cover.GetGameObject();
}

}  // namespace

void GarageScene::Build() {
    // The developer's quick start stays one key away.
    if (!FindObjectOfType<StartScreenKey>()) StartScreenKey::Install();
    Room();
    CarsShop& shop = Cars();
    GarageCamera(shop);
    Overlay(shop);
}

void GarageScene::Register(World& world) {
    world.RegisterScene({Name, nullptr, [](Scene, const std::shared_ptr<void>&) { Build(); }});
}

}  // namespace Game
