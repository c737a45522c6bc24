#include "kit/iap/IAPItem.h"

#include <cctype>
#include <limits>

#include "platform/storage/Json.h"

namespace RuvuveroderadUra::IAP {

std::optional<int> IAPItem::GetIntFromDescription() const {
    std::size_t i = 0;
    while (i < description.size() && !std::isdigit(static_cast<unsigned char>(description[i]))) ++i;
    if (i == description.size()) return std::nullopt;
    long long value = 0;
    for (; i < description.size() && std::isdigit(static_cast<unsigned char>(description[i])); ++i) {
        value = value * 10 + (description[i] - '0');
        if (value > std::numeric_limits<int>::max()) return std::nullopt;
    }
    return static_cast<int>(value);
}

std::string IAPItem::ToString() const {
    auto field = [](const std::string& s) { return s.empty() ? platform::JsonValue() : platform::JsonValue(s); };
    platform::JsonValue o = platform::JsonValue::MakeObject();
    o.Set("id", field(id));
    o.Set("price", field(price));
    o.Set("description", field(description));
    o.Set("purchaseToken", field(purchaseToken));
    return o.Dump();
}

}  // namespace RuvuveroderadUra::IAP
