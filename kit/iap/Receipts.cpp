#include "kit/iap/Receipts.h"

#include <optional>

#include "kit/save/SaveAdapter.h"
#include "platform/core/Log.h"
#include "platform/storage/Json.h"

namespace RuvuveroderadUra::IAP {

namespace {
using Store = SaveSystem::SaveAdapter;

// Nullopt when something is stored that is not a receipt list.
std::optional<std::vector<Receipt>> Read() {
    std::vector<Receipt> out;
    if (!Store::HasKey(Receipts::kKey)) return out;
    auto json = platform::JsonValue::Parse(Store::GetString(Receipts::kKey, ""));
    if (!json || !json->IsArray()) return std::nullopt;
    for (const auto& e : json->AsArray()) {
        const auto* tx = e.Find("transaction");
        const auto* product = e.Find("product");
        if (!tx || !tx->IsString() || !product || !product->IsString()) return std::nullopt;
        const auto* text = e.Find("receipt");
        out.push_back({tx->AsString(), product->AsString(), text ? text->AsString() : std::string()});
    }
    return out;
}
}  // namespace

std::vector<Receipt> Receipts::All() {
    auto list = Read();
    if (!list) {
        platform::Log::Error("The saved purchase receipts cannot be read; they are kept as they are");
        return {};
    }
    return *list;
}

bool Receipts::Has(std::string_view transactionId) {
    auto list = Read();
    // Unreadable: counted as granted, so nothing is handed out twice.
    if (!list) return true;
    for (const auto& r : *list)
        if (r.transactionId == transactionId) return true;
    return false;
}

bool Receipts::Add(const Receipt& receipt) {
    auto list = Read();
    if (!list) {
        platform::Log::Error("The saved purchase receipts cannot be read; no receipt is added");
        return false;
    }
    list->push_back(receipt);
    platform::JsonValue out = platform::JsonValue::MakeArray();
    for (const auto& r : *list) {
        platform::JsonValue o = platform::JsonValue::MakeObject();
        o.Set("transaction", r.transactionId);
        o.Set("product", r.productId);
        o.Set("receipt", r.receipt);
        out.Push(std::move(o));
    }
    Store::SetString(kKey, out.Dump(), true);
    return true;
}

bool Receipts::Validate(std::string_view receiptText, std::string_view transactionId, std::string_view productId,
                        std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (receiptText.empty()) return fail("the purchase has no receipt");
    auto json = platform::JsonValue::Parse(receiptText);
    if (!json || !json->IsObject()) return fail("the receipt is not readable");
    const auto* tx = json->Find("TransactionID");
    const auto* product = json->Find("ProductID");
    if (!tx || tx->AsString() != transactionId) return fail("the receipt is for another transaction");
    if (!product || product->AsString() != productId) return fail("the receipt is for another product");
    if (transactionId.empty()) return fail("the purchase has no transaction id");
    return true;
}

}  // namespace RuvuveroderadUra::IAP
