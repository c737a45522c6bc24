#pragma once
// The coin shop: coin packs bought from the store, coins for a rewarded
// advertisement at most once per interval on the kit's clock, and the
// removal of interstitials (also offered in a pop-up after interstitials).
#include <optional>
#include <string>
#include <vector>

#include "kit/ServerTime.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {
class CanvasGroup;
class RectTransform;
}  // namespace platform

namespace Game {

// One coin pack tile.
class ShopItem : public platform::Behaviour {
public:
    std::string id;  // store product id
    platform::Ref<platform::Button> button;
    platform::Event<ShopItem&> onClick;
    platform::Ref<platform::Text> reward;
    platform::Ref<platform::Text> price;

    void Start() override;
    void SetUI(const std::string& priceStr, int rewardValue);
    int RewardValue() const { return rewardValue_; }

private:
    int rewardValue_ = 0;
    bool wired_ = false;
};

// The coin shop panel.
class ShopUI : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> canvas;  // shown while open
    platform::Ref<platform::Text> header;
    std::string lackTemplateText = "You need 20 more coins";
    platform::Ref<platform::Button> close;
    // Where the coin pack tiles go, one per coin pack the store priced.
    platform::Ref<platform::RectTransform> itemsRow;
    std::vector<platform::Ref<ShopItem>> shopItems;

    static ShopUI* Instance();
    void Start() override;
    void OnDestroy() override;
    // With a value the header tells the shortfall, and follows the balance
    // while the shop stays open (coins bought meanwhile shrink it).
    void Show(std::optional<int> lackCoins = std::nullopt);
    void Hide();
    bool IsShown() const;
    // The coins still missing for the purchase that opened the shop; nullopt
    // when none did or the balance reached its price.
    std::optional<int> Missing() const;
    // The header for a shortfall: the template's digit runs become the amount.
    static std::string LackText(const std::string& translatedTemplate, int lackCoins);

private:
    platform::Routine Initialise();
    void AddTile(const std::string& productId, const std::string& priceText, int coins);
    void ShowHeader();

    // The balance the refused purchase asked for.
    std::optional<long long> wanted_;
    platform::SubscriptionId moneySub_ = 0;
};

// The rewarded-coins tile.
class ShopRewarded : public platform::Behaviour {
public:
    platform::Ref<platform::Text> reward;
    int rewardAmount = 200;
    platform::Ref<platform::CanvasGroup> canvasGroup;
    platform::Ref<platform::Text> timer;
    platform::Ref<platform::Button> button;
    int timerSeconds = 60;

    struct Look {
        bool available = false;
        std::string timer;  // "MM:SS" while waiting
    };
    // The tile at `now` for a grant at `last` (none: never).
    static Look LookAt(std::optional<RuvuveroderadUra::ServerTime::TimePoint> last,
                       RuvuveroderadUra::ServerTime::TimePoint now, int timerSeconds);

    void Start() override;
    void Update() override;
    // What the advertisement's reward does.
    void Grant();
    bool Available() const { return available_; }

private:
    void Apply(const Look& look);
    std::optional<RuvuveroderadUra::ServerTime::TimePoint> Last();
    std::optional<std::string> cachedText_;
    std::optional<RuvuveroderadUra::ServerTime::TimePoint> cachedLastTimeRewardedCoinsAquiredInShop;
    bool available_ = false;
};

// A no-ads purchase button; with a pop-up it also shows the offer after interstitials.
class NoAdsBtn : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> canvas;  // hides the button and the pop-up
    platform::Ref<platform::Button> button;
    platform::Ref<platform::GameObject> popUp;   // optional
    platform::Ref<platform::Button> closePopUpBtn;
    platform::Ref<platform::Text> price;
    float popUpShownCounter = 0.0f;
    static constexpr float popUpShownThresholdToMarkAsShown = 1.0f;
    std::optional<std::string> iapItem;  // the no-ads product once found

    static inline bool IsRequestPopUp = false;
    static inline int CurrentPopUpSkips = 0;
    static inline bool IsAlreadyShownFirstPopUp = false;
    // After each interstitial shown.
    static void RequestPopUp();
    static void ResetForTesting();

    void Start() override;
    void Update() override;

private:
    void FindItem();
    bool searching_ = false;
};

}  // namespace Game
