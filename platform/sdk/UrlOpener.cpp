#include "platform/sdk/UrlOpener.h"

#include "platform/core/Log.h"

namespace platform {

namespace {
std::vector<std::string>& OpenedList() {
    static std::vector<std::string> list;
    return list;
}

bool Acceptable(std::string_view url) {
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    if (!web || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

bool UrlOpener::Open(std::string_view url) {
    if (!Acceptable(url)) {
        Log::Error("Refused to open an address that is not a plain web address");
        return false;
    }
    Log::Info("Would open the address " + std::string(url));
    OpenedList().emplace_back(url);
    return true;
}

std::string UrlOpener::StorePageUrl() {
    return "https://play.google.com/store/apps/details?id=" + std::string(kApplicationId);
}

const std::vector<std::string>& UrlOpener::Opened() { return OpenedList(); }

void UrlOpener::ClearForTesting() { OpenedList().clear(); }

}  // namespace platform
