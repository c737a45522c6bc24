#include "kit/iap/IAPItemConsumator.h"

#include <algorithm>
#include <map>

#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"

namespace RuvuveroderadUra::IAP {

namespace {
std::map<std::string, IAPItemConsumator::Factory>& Kinds() {
    static std::map<std::string, IAPItemConsumator::Factory> kinds;
    return kinds;
}
}  // namespace

std::optional<IAPItemConsumator::ProductType> ParseProductType(std::string_view text) {
    using T = IAPItemConsumator::ProductType;
    if (text == "Consumable") return T::Consumable;
    if (text == "NonConsumable") return T::NonConsumable;
    if (text == "Subscription") return T::Subscription;
    return std::nullopt;
}

void IAPItemConsumator::Consume(const IAPItem&) {}

bool IAPItemConsumator::ReadFields(const platform::JsonValue&, const std::string&) { return true; }

bool IAPItemConsumator::Matches(std::string_view id) const {
    return std::find(matchIds.begin(), matchIds.end(), id) != matchIds.end();
}

void IAPItemConsumator::RegisterKind(const std::string& kind, Factory factory) { Kinds()[kind] = std::move(factory); }

void IAPItemConsumator::ClearKindsForTesting() { Kinds().clear(); }

std::unique_ptr<IAPItemConsumator> IAPItemConsumator::Load(const std::string& name) {
    const std::string asset = "iap/" + name;
    const std::string file = "content/" + asset + ".json";
    auto json = platform::DataAssets::LoadJson(asset);
    if (!json) return nullptr;
    auto bad = [&](const char* field, const char* expected) {
        platform::Log::ErrorFormat("{0}: \"{1}\" must be {2}; the consumer is left out", file, field, expected);
        return nullptr;
    };
    const platform::JsonValue* kind = json->Find("kind");
    if (!kind || !kind->IsString()) return bad("kind", "the name of a consumer kind");
    auto factory = Kinds().find(kind->AsString());
    if (factory == Kinds().end()) return bad("kind", "a known consumer kind");
    std::unique_ptr<IAPItemConsumator> consumer = factory->second();
    consumer->name = name;
    const platform::JsonValue* ids = json->Find("matchIds");
    if (!ids || !ids->IsArray() || ids->AsArray().empty()) return bad("matchIds", "a list of product ids");
    for (const auto& id : ids->AsArray()) {
        if (!id.IsString() || id.AsString().empty()) return bad("matchIds", "a list of product ids");
        consumer->matchIds.push_back(id.AsString());
    }
    if (const platform::JsonValue* type = json->Find("productType")) {
        auto parsed = type->IsString() ? ParseProductType(type->AsString()) : std::nullopt;
        if (!parsed) return bad("productType", "Consumable, NonConsumable or Subscription");
        consumer->productType = *parsed;
    }
    if (!consumer->ReadFields(*json, file)) return nullptr;
    return consumer;
}

}  // namespace RuvuveroderadUra::IAP
