#include "game/garage/CarShopUI.h"

#include "game/economy/Wallet.h"
#include "game/garage/CarsShop.h"
#include "game/shop/ShopUI.h"
#include "game/screens/UIKit.h"
#include "platform/core/Format.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Game {

void CarShopUI::Awake() {
    if (!_carsShop) _carsShop = CarsShop::Instance();
    CarsShop* shop = _carsShop.Get();
    if (!shop) return;
    if (_nextCarButton) _nextCarButton->onClick.Subscribe(*shop, [shop] { shop->SwitchToNextCar(); });
    if (_previousCarButton) _previousCarButton->onClick.Subscribe(*shop, [shop] { shop->SwitchToPreviousCar(); });
    if (_buyButton) _buyButton->onClick.Subscribe(*shop, [shop] { shop->BuyCar(); });
    if (_selectButton) _selectButton->onClick.Subscribe(*shop, [shop] { shop->SelectCar(); });
}

void CarShopUI::OnEnable() {
    moneySub_ = Wallet::OnMoneyChanged.Subscribe(*this, [this] { UpdateBuyButton(); });
    if (_carsShop) {
        carSub_ = _carsShop->OnCarSwitched.Subscribe(*this, [this] {
            if (platform::GameObject* notice = ShortNotice()) notice->SetActive(false);
            UpdateBuyButton();
        });
        shortSub_ = _carsShop->OnShortOfCoins.Subscribe(*this, [this](int coins) { ShowShortfall(coins); });
    }
    UpdateBuyButton();
}

void CarShopUI::OnDisable() {
    Wallet::OnMoneyChanged.Unsubscribe(moneySub_);
    if (_carsShop) {
        _carsShop->OnCarSwitched.Unsubscribe(carSub_);
        _carsShop->OnShortOfCoins.Unsubscribe(shortSub_);
    }
}

platform::GameObject* CarShopUI::ShortNotice() const {
    if (_shortNotice) return _shortNotice.Get();
    return _shortText ? &_shortText->GetGameObject() : nullptr;
}

void CarShopUI::ShowShortfall(int coins) {
    // The coin shop tells the shortfall itself; the panel's notice is for a garage without one.
    if (const ShopUI* coinShop = ShopUI::Instance(); coinShop && coinShop->IsShown()) return;
    if (!_shortText) return;
    _shortText->SetText(platform::Format(platform::Localization::TranslateCount("garage.short", coins), coins));
    if (platform::GameObject* notice = ShortNotice()) notice->SetActive(true);
}

void CarShopUI::UpdateBuyButton() {
    CarsShop* shop = _carsShop.Get();
    const bool unlocked = shop && shop->IsCurrentCarUnlocked();
    if (_lockIcon) _lockIcon->SetActive(!unlocked);
    if (_buyButton) _buyButton->GetGameObject().SetActive(!unlocked);
    if (_selectButton) _selectButton->GetGameObject().SetActive(unlocked);
    if (_carNameText) _carNameText->SetText(shop ? platform::Localization::Translate(shop->CurrentCar()) : "");
    if (_costText) {
        _costText->SetText(platform::Format(
            "<sprite index=coin> {0}", platform::Localization::Number(shop ? shop->CurrentCarPrice() : 0)));
        _costText->SetColor(platform::Color::white);
    }
}

}  // namespace Game
