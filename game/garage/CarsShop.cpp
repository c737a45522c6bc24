#include "game/garage/CarsShop.h"

#include <algorithm>

#include "game/economy/PricesConfig.h"
#include "game/economy/Wallet.h"
#include "game/shop/ShopUI.h"
#include "progress/SaveController.h"
#include "kit/Analytics.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"

namespace Game {

using platform::Log;
using RuvuveroderadUra::Analytics;

namespace {
CarsShop* g_instance = nullptr;
const std::string kNoCar;
}  // namespace

CarsShop* CarsShop::Instance() { return g_instance; }

void CarsShop::Awake() {
    Analytics::ReportEvent("loading:scene_opened", {{"scene_name", GetGameObject().GetScene().Name()}});
    g_instance = this;
    GatherMaterials();
    Analytics::SendGameReady();
}

void CarsShop::Start() { ShowSavedCar(); }

void CarsShop::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

const PricesConfig& CarsShop::Prices() const { return _pricesConfig ? *_pricesConfig : PricesConfig::Shared(); }

const std::string& CarsShop::CurrentCar() const {
    if (cars.empty()) return kNoCar;
    return cars[static_cast<std::size_t>(std::clamp(_currentCarIndex, 0, static_cast<int>(cars.size()) - 1))]
        .vehicleName;
}

bool CarsShop::IsCurrentCarUnlocked() const { return !cars.empty() && SaveController::IsCarUnlocked(CurrentCar()); }

int CarsShop::CurrentCarPrice() const { return cars.empty() ? 0 : Prices().GetCarPrice(CurrentCar()); }

int CarsShop::IndexOf(const std::string& vehicleName) const {
    for (std::size_t i = 0; i < cars.size(); ++i)
        if (cars[i].vehicleName == vehicleName) return static_cast<int>(i);
    return -1;
}

void CarsShop::GatherMaterials() {
    _carsMaterials.clear();
    for (const Entry& car : cars) {
        if (!car.object) continue;
        // Per-renderer copies: greying one car never touches a material another shares.
        for (platform::Renderer* r : car.object->GetComponentsInChildren<platform::Renderer>(true))
            for (const auto& m : r->Materials())
                if (m) _carsMaterials.push_back(m);
    }
}

void CarsShop::ShowSavedCar() {
    if (cars.empty()) {
        Log::Warning("[CarsShop] No cars to show");
        return;
    }
    const std::string name = SaveController::CurrentCarName();
    if (_currentCarIndex == 0 && !SaveController::IsCarUnlocked(cars[0].vehicleName))
        SaveController::UnlockCar(cars[0].vehicleName);  // the starter car is always owned
    const int index = IndexOf(name);
    if (index >= 0) {
        _currentCarIndex = index;
    } else if (name.empty()) {
        SaveController::SetCurrentCarName(CurrentCar());  // nothing chosen yet: the car on show
    } else {
        Log::WarningFormat("[CarsShop] The saved car '{0}' is not in the garage; showing '{1}'", name,
                           CurrentCar());
    }
    UpdateView();
    OnCarSwitched.Invoke();
}

void CarsShop::ShowCar(int index) {
    if (cars.empty()) return;
    const int last = static_cast<int>(cars.size()) - 1;
    if (index < 0 || index > last) {
        Log::WarningFormat("[CarsShop] Car index {0} is outside 0..{1}; clamped", index, last);
        index = std::clamp(index, 0, last);
    }
    _currentCarIndex = index;
    UpdateView();
    OnCarSwitched.Invoke();
}

bool CarsShop::ShowAndDrive(const std::string& vehicleName) {
    const int index = IndexOf(vehicleName);
    if (index < 0) {
        Log::WarningFormat("[CarsShop] '{0}' is not in the garage; '{1}' stays on show", vehicleName, CurrentCar());
        return false;
    }
    _currentCarIndex = index;
    if (IsCurrentCarUnlocked()) SaveController::SetCurrentCarName(CurrentCar());
    UpdateView();
    OnCarSwitched.Invoke();
    return true;
}

void CarsShop::ShortOfCoins(int missing) {
    if (ShopUI* coinShop = ShopUI::Instance()) coinShop->Show(missing);
    OnShortOfCoins.Invoke(missing);
}

void CarsShop::Page(int step) {
    if (cars.empty()) return;
    const int count = static_cast<int>(cars.size());
    _currentCarIndex = ((_currentCarIndex + step) % count + count) % count;
    // Paging over an owned car picks it for driving; a locked one keeps the last owned.
    if (IsCurrentCarUnlocked()) SaveController::SetCurrentCarName(CurrentCar());
    UpdateView();
    OnCarSwitched.Invoke();
}

void CarsShop::SwitchToNextCar() { Page(1); }
void CarsShop::SwitchToPreviousCar() { Page(-1); }

void CarsShop::UpdateView() {
    for (std::size_t i = 0; i < cars.size(); ++i)
        if (cars[i].object) cars[i].object->SetActive(static_cast<int>(i) == _currentCarIndex);
    const float u = IsCurrentCarUnlocked() ? 1.0f : 0.0f;
    for (const auto& m : _carsMaterials) m->SetFloat("_Saturation", u);
}

bool CarsShop::BuyCar() {
    if (cars.empty() || IsCurrentCarUnlocked()) return false;
    const std::string name = CurrentCar();
    const int price = CurrentCarPrice();
    const int balance = Wallet::Money();
    if (balance < price) {
        Log::InfoFormat("[CarsShop] {0} costs {1}; {2} coins short", name, price, price - balance);
        ShortOfCoins(price - balance);
        return false;
    }
    {
        // The coins and the car reach the disk together.
        SaveController::Batch batch;
        Wallet::SpendMoney(price);
        if (Wallet::Money() != balance - price) {
            Log::ErrorFormat("[CarsShop] Paying {0} for {1} failed; the car stays locked", price, name);
            batch.Cancel();
            return false;
        }
        SaveController::UnlockCar(name);
        SaveController::SetCurrentCarName(name);
    }
    UpdateView();
    OnCarSwitched.Invoke();
    Analytics::ReportEvent("car:buy", {{"carName", name},
                                       {"moneyAfterPurchase", Wallet::Money()},
                                       {"completedLevels", SaveController::GetCompletedLevels(0)}});
    return true;
}

bool CarsShop::SelectCar() {
    if (cars.empty() || !IsCurrentCarUnlocked()) {
        Log::InfoFormat("[CarsShop] {0} is locked: buy it first", CurrentCar());
        return false;
    }
    SaveController::SetCurrentCarName(CurrentCar());
    return OpenMap();
}

bool CarsShop::OpenMap() {
    platform::World* world = platform::World::TryCurrent();
    if (!world || world->BuildIndexOf(_levelSelectionScene) < 0) {
        Log::ErrorFormat("[CarsShop] The map scene '{0}' is not in this build; staying in the garage",
                         _levelSelectionScene);
        return false;
    }
    if (_loadingCanvas) _loadingCanvas->SetActive(true);
    return world->LoadScene(_levelSelectionScene);
}

}  // namespace Game
