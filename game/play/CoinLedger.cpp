#include "game/play/CoinLedger.h"

#include "game/economy/Wallet.h"
#include "progress/SaveController.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace Game {

namespace {

bool g_started = false;
bool g_known = false;
int g_last = 0;
int g_spent = 0;

// The balance is read once the save is open (reading it sooner would fix the
// wallet at an empty balance), then every frame and at every change.
void Observe() {
    if (!SaveController::IsLoaded()) return;
    const int now = Wallet::Money();
    if (g_known && now < g_last) g_spent = SaveController::SaturatingAdd(g_spent, g_last - now);
    g_last = now;
    g_known = true;
}

class LedgerWatch : public platform::Behaviour {
public:
    void Update() override { Observe(); }
};

}  // namespace

void CoinLedger::Start() {
    if (g_started) return;
    g_started = true;
    Wallet::OnMoneyChanged.Subscribe([] { Observe(); });
    auto& go = platform::GameObject::Create("CoinLedger");
    go.AddComponent<LedgerWatch>();
    platform::Object::DontDestroyOnLoad(&go);
    Observe();
}

int CoinLedger::Spent() { return g_spent; }

}  // namespace Game
