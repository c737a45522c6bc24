#pragma once
// What the purchase facade drives: a store connection.
#include <string>
#include <vector>

#include "kit/iap/IAPItem.h"

namespace RuvuveroderadUra::IAP {

class IIAPControllerStrategy {
public:
    virtual ~IIAPControllerStrategy() = default;
    virtual std::vector<IAPItem>& items() = 0;
    virtual void Init() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Purchase(const std::string& id) = 0;
    virtual void Consume(const IAPItem& purchasedItem) = 0;
    virtual void RestorePurchases() = 0;
};

}  // namespace RuvuveroderadUra::IAP
