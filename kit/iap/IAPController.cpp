#include "kit/iap/IAPController.h"

#include "kit/iap/MobileIAPControllerStrategy.h"

namespace RuvuveroderadUra::IAP {

namespace {
struct State {
    std::unique_ptr<MobileIAPControllerStrategy> _IAPControllerStrategy;
    std::vector<std::string> granted;
    platform::Event<const std::string&> onGranted;
    platform::Event<const std::string&> onFailed;
};

State& S() {
    // Never destroyed: the strategy talks to the store's statics when it goes.
    static State& s = *new State;
    return s;
}
}  // namespace

void IAPController::Init() {
    S()._IAPControllerStrategy = std::make_unique<MobileIAPControllerStrategy>();
    S()._IAPControllerStrategy->Init();
}

bool IAPController::IsInitialized() { return S()._IAPControllerStrategy && S()._IAPControllerStrategy->IsInitialized(); }

std::vector<IAPItem> IAPController::GetItems() {
    if (!S()._IAPControllerStrategy) return {};
    return S()._IAPControllerStrategy->items();
}

void IAPController::Purchase(const std::string& id) {
    if (S()._IAPControllerStrategy) S()._IAPControllerStrategy->Purchase(id);
}

void IAPController::RestorePurchases() {
    if (S()._IAPControllerStrategy) S()._IAPControllerStrategy->RestorePurchases();
}

const IAPItemConsumator* IAPController::ConsumerFor(const std::string& id) {
    return S()._IAPControllerStrategy ? S()._IAPControllerStrategy->ConsumerFor(id) : nullptr;
}

MobileIAPControllerStrategy* IAPController::Strategy() { return S()._IAPControllerStrategy.get(); }

const std::vector<std::string>& IAPController::GrantedThisRun() { return S().granted; }

platform::Event<const std::string&>& IAPController::OnGranted() { return S().onGranted; }
platform::Event<const std::string&>& IAPController::OnPurchaseFailed() { return S().onFailed; }

void IAPController::NoteGranted(const std::string& id) {
    S().granted.push_back(id);
    if (S().onGranted.HasSubscribers()) S().onGranted.Invoke(id);
}

void IAPController::ResetForTesting() {
    S()._IAPControllerStrategy.reset();
    S().granted.clear();
    S().onGranted.Clear();
    S().onFailed.Clear();
}

}  // namespace RuvuveroderadUra::IAP
