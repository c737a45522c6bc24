#pragma once
// The game's entry point for store purchases: starts the store connection,
// lists the products it could price and starts purchases; a completed
// purchase goes to the consumer that claims its product, not to the caller.
#include <memory>
#include <string>
#include <vector>

#include "kit/iap/IAPItem.h"
#include "kit/iap/IAPItemConsumator.h"
#include "platform/core/Event.h"

namespace RuvuveroderadUra::IAP {

class IIAPControllerStrategy;
class MobileIAPControllerStrategy;

class IAPController {
public:
    // Builds a fresh strategy (replacing an earlier one) and starts it; the
    // store answers in a later frame.
    static void Init();
    static bool IsInitialized();
    // A copy of the priced products, in the store's order; empty before the store answered.
    static std::vector<IAPItem> GetItems();
    static void Purchase(const std::string& id);
    static void RestorePurchases();
    // Android: restoring happens at start-up by itself; no button.
    static bool IsRestorePurchasesButtonSupported() { return false; }

    // The consumer claiming a product id; null before Init or when none does.
    static const IAPItemConsumator* ConsumerFor(const std::string& id);
    static MobileIAPControllerStrategy* Strategy();

    // Product ids granted since start, in order (a purchase delivered again
    // and found granted is not counted).
    static const std::vector<std::string>& GrantedThisRun();
    // Raised with the product id after a grant was saved.
    static platform::Event<const std::string&>& OnGranted();
    // Raised with the product id when a purchase did not complete (cancelled, failed).
    static platform::Event<const std::string&>& OnPurchaseFailed();

    // Back to the process-start state.
    static void ResetForTesting();

private:
    friend class MobileIAPControllerStrategy;
    static void NoteGranted(const std::string& id);
};

}  // namespace RuvuveroderadUra::IAP
