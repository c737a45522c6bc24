#pragma once
// Opening a web address with the system. The desktop build never starts a
// browser: it logs the address it would open and keeps it for tests.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class UrlOpener {
public:
    // The store's package name of this game.
    static constexpr std::string_view kApplicationId = "games.crumple";

    // Only http and https addresses without spaces or control characters
    // are opened; anything else is refused with an error.
    static bool Open(std::string_view url);
    // The store's app-details page of this game.
    static std::string StorePageUrl();

    static const std::vector<std::string>& Opened();
    static void ClearForTesting();
};

}  // namespace platform
