#pragma once
// One product the store could price, as the shop shows it.
#include <optional>
#include <string>

namespace RuvuveroderadUra::IAP {

struct IAPItem {
    std::string id;
    std::string price;        // the store's localised price text, shown as it comes
    std::string description;  // the store's localised description
    std::string purchaseToken;  // not filled by the kit

    // The first run of decimal digits in the description, when it fits an
    // int. Display only: what a pack credits is its consumer's own amount.
    std::optional<int> GetIntFromDescription() const;
    // {"id", "price", "description", "purchaseToken"}, an empty field as null.
    std::string ToString() const;
};

}  // namespace RuvuveroderadUra::IAP
