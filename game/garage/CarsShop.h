#pragma once
// The garage's car list: the car on show, paging through all cars, buying a
// locked one and choosing the one to drive. A locked car is shown grey.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace Game {

class PricesConfig;

class CarsShop : public platform::Behaviour {
public:
    struct Entry {
        std::string vehicleName;
        platform::Ref<platform::GameObject> object;  // the model on the turntable; may be null in tests
    };
    // Paging order; entry 0 is the starter car.
    std::vector<Entry> cars;
    // Null: content/prices.json.
    const PricesConfig* _pricesConfig = nullptr;
    // Where Select and the map button lead.
    std::string _levelSelectionScene = "Map";
    platform::Ref<platform::GameObject> _loadingCanvas;

    // The car on show changed, or was bought.
    platform::Event<> OnCarSwitched;
    // A purchase was refused for want of coins: how many are missing.
    platform::Event<int> OnShortOfCoins;

    static CarsShop* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Empty when there are no cars.
    const std::string& CurrentCar() const;
    int CurrentCarIndex() const { return _currentCarIndex; }
    bool IsCurrentCarUnlocked() const;
    int CurrentCarPrice() const;
    const PricesConfig& Prices() const;

    void SwitchToNextCar();
    void SwitchToPreviousCar();
    // True when the car was bought now.
    bool BuyCar();
    // Saves the car on show as the one to drive and opens the map; false
    // (nothing changed) for a locked car.
    bool SelectCar();
    // Opens the map; false (logged, the garage stays) when it cannot.
    bool OpenMap();

    // Shows car `index`; an index past the list is clamped with a warning.
    void ShowCar(int index);
    // Shows the named car and, when it is owned, makes it the car to drive (as
    // paging onto it does); false (logged) when the garage has no such car.
    bool ShowAndDrive(const std::string& vehicleName);
    // A purchase refused for want of `missing` coins: the coin shop opens
    // with the shortfall (when the scene has one), then OnShortOfCoins.
    void ShortOfCoins(int missing);
    // The saved car, the starter car owned first.
    void ShowSavedCar();
    // The index of `vehicleName` in the list; -1 when it is not there.
    int IndexOf(const std::string& vehicleName) const;

    // The models' materials, gathered once; grey while the car is locked.
    const std::vector<std::shared_ptr<platform::Material>>& Materials() const { return _carsMaterials; }

private:
    void Page(int step);
    void UpdateView();
    void GatherMaterials();

    int _currentCarIndex = 0;
    std::vector<std::shared_ptr<platform::Material>> _carsMaterials;
    // Which car each gathered material belongs to.
    std::vector<int> _materialCar;
};

}  // namespace Game
