#pragma once
// The receipts of granted purchases, kept in the save store. A purchase is
// granted once per transaction: a store that delivers it again (after a kill
// before the confirmation, or a restore) finds its receipt here.
#include <string>
#include <string_view>
#include <vector>

namespace RuvuveroderadUra::IAP {

struct Receipt {
    std::string transactionId;
    std::string productId;
    std::string receipt;  // the store's text, as it came
};

class Receipts {
public:
    static constexpr const char* kKey = "IAPReceipts";

    static bool Has(std::string_view transactionId);
    // In the order granted. An unreadable stored list reads as empty (logged)
    // and is never written over: Add refuses.
    static std::vector<Receipt> All();
    // Writes the list with the new receipt added (flushing: inside a save
    // batch it lands with the batch). False when the stored list is unreadable.
    static bool Add(const Receipt& receipt);

    // Checks a store receipt against the purchase it came with: JSON naming
    // this transaction and product. False with the reason otherwise.
    static bool Validate(std::string_view receiptText, std::string_view transactionId, std::string_view productId,
                         std::string* why);
};

}  // namespace RuvuveroderadUra::IAP
