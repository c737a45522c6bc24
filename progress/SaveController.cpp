#include "progress/SaveController.h"

#include <exception>
#include <limits>

#include "kit/save/SaveAdapter.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Game {

namespace {
using Store = RuvuveroderadUra::SaveSystem::SaveAdapter;

SaveController::LevelId g_currentlyRunningLevel;

std::string BestScoreKey(int level) { return platform::Format("0_{0}_BestScore", level); }
std::string RetriesKey(int level) { return platform::Format("0_{0}_Retries", level); }
std::string CompletionsKey(int level) { return platform::Format("0_{0}_Completions", level); }
std::string MapOpenKey(int levelIndex) { return platform::Format("{0}_MapOpen", levelIndex); }
std::string UnlockedKey(std::string_view car) { return std::string(car) + "_Unlocked"; }
std::string UpgradeKey(std::string_view car, CarUpgradeType type) {
    return platform::Format("{0}_{1}_Level", car, ToString(type));
}
constexpr const char* kCompletedLevelsKey = "0_CompletedLevels";
}  // namespace

std::string ToString(CarUpgradeType type) {
    switch (type) {
        case CarUpgradeType::Engine: return "Engine";
        case CarUpgradeType::Controllability: return "Controllability";
        case CarUpgradeType::Durability: return "Durability";
    }
    return std::to_string(static_cast<int>(type));
}

void SaveController::Init() { Store::Init(); }

SaveController::Batch::Batch() : exceptions_(std::uncaught_exceptions()) { Store::BeginBatch(); }
SaveController::Batch::~Batch() { Store::EndBatch(!cancelled_ && std::uncaught_exceptions() == exceptions_); }

bool SaveController::Transaction(const std::function<void()>& writes) {
    try {
        Batch batch;
        if (writes) writes();
        return true;
    } catch (const std::exception& e) {
        platform::Log::ErrorFormat("SaveController: a save was undone ({0})", e.what());
    } catch (...) {
        platform::Log::Error("SaveController: a save was undone (unknown error)");
    }
    return false;
}

int SaveController::SaturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

bool SaveController::SaveFailed() { return Store::SaveFailed(); }
bool SaveController::IsLoaded() { return Store::IsLoaded(); }

SaveController::LevelId SaveController::CurrentlyRunningLevel() { return g_currentlyRunningLevel; }
void SaveController::SetCurrentlyRunningLevel(LevelId level) { g_currentlyRunningLevel = level; }

std::string SaveController::CurrentCarName() { return Store::GetString("CurrentCar", ""); }
void SaveController::SetCurrentCarName(std::string_view name) { Store::SetString("CurrentCar", name, true); }
int SaveController::Money() { return Store::GetInt("Money", 0); }
void SaveController::SetMoney(int money) { Store::SetInt("Money", money, true); }
bool SaveController::NoAds() { return Store::GetBool("NoAds", false); }
void SaveController::SetNoAds(bool value) { Store::SetBool("NoAds", value, true); }
std::string SaveController::LastTimeRewardedCoinsAquiredInShop() {
    return Store::GetString("LastTimeRewardedCoinsAquiredInShop", "");
}
void SaveController::SetLastTimeRewardedCoinsAquiredInShop(std::string_view time) {
    Store::SetString("LastTimeRewardedCoinsAquiredInShop", time, true);
}
bool SaveController::IsKeyboardHelperAccepted() { return Store::GetBool("IsKeyboardHelperAccepted", false); }
void SaveController::SetIsKeyboardHelperAccepted(bool value) { Store::SetBool("IsKeyboardHelperAccepted", value, true); }
bool SaveController::IsSoundEnabled() { return Store::GetBool("IsSoundEnabled", true); }
void SaveController::SetIsSoundEnabled(bool value) { Store::SetBool("IsSoundEnabled", value, true); }
bool SaveController::ShownRespawnCarTutorial() { return Store::GetBool("ShownRespawnCarTutorial", false); }
void SaveController::SetShownRespawnCarTutorial(bool value) { Store::SetBool("ShownRespawnCarTutorial", value, true); }
int SaveController::MobileControlsIndex() { return Store::GetInt("MobileControlsIndex", 0); }
void SaveController::SetMobileControlsIndex(int index) { Store::SetInt("MobileControlsIndex", index, true); }
int SaveController::TotalScore() { return Store::GetInt("TotalScore", 0); }
void SaveController::SetTotalScore(int score) { Store::SetInt("TotalScore", score, true); }
int SaveController::PreviousTotalScore() { return Store::GetInt("PreviousTotalScore", 0); }
void SaveController::SetPreviousTotalScore(int score) { Store::SetInt("PreviousTotalScore", score, true); }
int SaveController::PreviousPlayerRank() { return Store::GetInt("PreviousPlayerRank", 10000); }
void SaveController::SetPreviousPlayerRank(int rank) { Store::SetInt("PreviousPlayerRank", rank, true); }
int SaveController::LastCompletedTutorialStep() { return Store::GetInt("TutorialStep", 0); }
void SaveController::SetLastCompletedTutorialStep(int step) { Store::SetInt("TutorialStep", step, true); }
bool SaveController::IsFirstGameLaunch() { return Store::GetBool("IsFirstGameLaunch", true); }
void SaveController::SetIsFirstGameLaunch(bool value) { Store::SetBool("IsFirstGameLaunch", value, true); }
bool SaveController::IsFailedOnContainerJump() { return Store::GetBool("IsFailedOnContainerJump", false); }
void SaveController::SetIsFailedOnContainerJump(bool value) { Store::SetBool("IsFailedOnContainerJump", value, true); }
bool SaveController::IsAlreadyShownSlingshotTutorial() { return Store::GetBool("IsAlreadyShownSlingshotTutorial", false); }
void SaveController::SetIsAlreadyShownSlingshotTutorial(bool value) {
    Store::SetBool("IsAlreadyShownSlingshotTutorial", value, true);
}
bool SaveController::IsAlreadyAskedForRating() { return Store::GetBool("IsAlreadyAskedForRating", false); }
void SaveController::SetIsAlreadyAskedForRating(bool value) { Store::SetBool("IsAlreadyAskedForRating", value, true); }
bool SaveController::ShowMissionsButton() { return Store::GetBool("ShowMissionsButton", false); }
void SaveController::SetShowMissionsButton(bool value) { Store::SetBool("ShowMissionsButton", value, true); }

int SaveController::GetCompletedModes() { return Store::GetInt("CompletedModes", 0); }
void SaveController::SetCompletedModes(int modes) { Store::SetInt("CompletedModes", modes, true); }

int SaveController::GetCompletedLevels(int) { return Store::GetInt(kCompletedLevelsKey, 0); }
void SaveController::SetCompletedLevels(int, int levels) { Store::SetInt(kCompletedLevelsKey, levels, true); }
int SaveController::GetBestScore(int, int level) { return Store::GetInt(BestScoreKey(level), 0); }
void SaveController::SetBestScore(int, int level, int score) { Store::SetInt(BestScoreKey(level), score, true); }
int SaveController::GetRetries(int, int level) { return Store::GetInt(RetriesKey(level), 0); }
void SaveController::SetRetries(int, int level, int retries) { Store::SetInt(RetriesKey(level), retries, true); }
int SaveController::GetTotalCompletions(int, int level) { return Store::GetInt(CompletionsKey(level), 0); }
void SaveController::SetTotalCompletions(int, int level, int completions) {
    Store::SetInt(CompletionsKey(level), completions, true);
}

void SaveController::OpenMap(int levelIndex) { Store::SetBool(MapOpenKey(levelIndex), true, true); }
bool SaveController::IsMapOpen(int levelIndex) { return Store::GetBool(MapOpenKey(levelIndex), false); }

bool SaveController::IsCarUnlocked(std::string_view carName) { return Store::GetBool(UnlockedKey(carName), false); }
bool SaveController::UnlockCar(std::string_view carName) {
    if (IsCarUnlocked(carName)) return false;
    Store::SetBool(UnlockedKey(carName), true, true);
    return true;
}

int SaveController::GetUpgradeLevel(std::string_view carName, CarUpgradeType upgradeType) {
    return Store::GetInt(UpgradeKey(carName, upgradeType), 0);
}
void SaveController::SetUpgradeLevel(std::string_view carName, CarUpgradeType upgradeType, int level) {
    Store::SetInt(UpgradeKey(carName, upgradeType), level, true);
}
void SaveController::SetUpgradeLevelWithoutSave(std::string_view carName, CarUpgradeType upgradeType, int level) {
    Store::SetInt(UpgradeKey(carName, upgradeType), level, false);
}

}  // namespace Game
