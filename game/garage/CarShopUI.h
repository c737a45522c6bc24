#pragma once
// The shop panel: previous and next car, buy (with the lock and the price)
// for a locked car, select for an owned one, and the car's name.
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

namespace Game {

class CarsShop;

class CarShopUI : public platform::Behaviour {
public:
    platform::Ref<platform::Button> _nextCarButton;
    platform::Ref<platform::Button> _previousCarButton;
    platform::Ref<platform::Button> _buyButton;
    platform::Ref<platform::Button> _selectButton;
    platform::Ref<platform::GameObject> _lockIcon;
    platform::Ref<platform::Text> _carNameText;
    platform::Ref<platform::Text> _costText;
    // "You need N more coins" after a refused purchase where no coin shop opens; optional.
    platform::Ref<platform::Text> _shortText;
    // What shows and hides with it (its backing); the text itself when null.
    platform::Ref<platform::GameObject> _shortNotice;
    platform::Ref<CarsShop> _carsShop;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateBuyButton();

private:
    void ShowShortfall(int coins);
    platform::GameObject* ShortNotice() const;
    platform::SubscriptionId moneySub_ = 0, carSub_ = 0, shortSub_ = 0;
};

}  // namespace Game
