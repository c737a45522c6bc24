#pragma once
// Every piece of player progress as one key of the save store. The key names
// are the layout of players' saved data: never change them.
#include <functional>
#include <string>
#include <string_view>

namespace Game {

enum class CarUpgradeType { Engine = 0, Controllability = 1, Durability = 2 };

// The value's name, as upgrade keys and analytics use it.
std::string ToString(CarUpgradeType type);

class SaveController {
public:
    struct LevelId {
        int levelNumber = 1;  // one-based within its mode
        int modeId = 0;       // zero-based mode index
        bool operator==(const LevelId&) const = default;
    };

    static void Init();
    static bool IsLoaded();

    // Writes that belong together (a best score with the totals, a purchase
    // with its coins) reach the disk in one commit, so a kill between them
    // cannot leave one without the other. Batches nest; the outermost one
    // commits when it ends, and undoes every write made inside when it ends
    // through an exception or after Cancel().
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void Cancel() { cancelled_ = true; }

    private:
        int exceptions_;
        bool cancelled_ = false;
    };
    // Runs `writes` in a Batch. An exception inside undoes its writes, is
    // logged and gives false; otherwise true.
    static bool Transaction(const std::function<void()>& writes);

    // a + b, held at the int limits instead of wrapping: a total kept near
    // the largest int stays there.
    static int SaturatingAdd(int a, int b);
    // A save could not be written this session (full disk, read-only data
    // folder): progress is not on disk.
    static bool SaveFailed();

    // In memory only, never saved.
    static LevelId CurrentlyRunningLevel();
    static void SetCurrentlyRunningLevel(LevelId level);

    static std::string CurrentCarName();
    static void SetCurrentCarName(std::string_view name);
    static int Money();
    static void SetMoney(int money);
    static bool NoAds();
    static void SetNoAds(bool value);
    // Date-time text; empty means never.
    static std::string LastTimeRewardedCoinsAquiredInShop();
    static void SetLastTimeRewardedCoinsAquiredInShop(std::string_view time);
    static bool IsKeyboardHelperAccepted();
    static void SetIsKeyboardHelperAccepted(bool value);
    static bool IsSoundEnabled();
    static void SetIsSoundEnabled(bool value);
    static bool ShownRespawnCarTutorial();
    static void SetShownRespawnCarTutorial(bool value);
    static int MobileControlsIndex();
    static void SetMobileControlsIndex(int index);
    static int TotalScore();
    static void SetTotalScore(int score);
    static int PreviousTotalScore();
    static void SetPreviousTotalScore(int score);
    static int PreviousPlayerRank();
    static void SetPreviousPlayerRank(int rank);
    static int LastCompletedTutorialStep();
    static void SetLastCompletedTutorialStep(int step);
    static bool IsFirstGameLaunch();
    static void SetIsFirstGameLaunch(bool value);
    static bool IsFailedOnContainerJump();
    static void SetIsFailedOnContainerJump(bool value);
    static bool IsAlreadyShownSlingshotTutorial();
    static void SetIsAlreadyShownSlingshotTutorial(bool value);
    static bool IsAlreadyAskedForRating();
    static void SetIsAlreadyAskedForRating(bool value);
    static bool ShowMissionsButton();
    static void SetShowMissionsButton(bool value);

    static int GetCompletedModes();
    static void SetCompletedModes(int modes);

    // trackID is accepted and unused: all modes share the "0_" keys.
    static int GetCompletedLevels(int trackID);
    static void SetCompletedLevels(int trackID, int levels);
    // `level` is the ZERO-BASED level index here.
    static int GetBestScore(int trackID, int level);
    static void SetBestScore(int trackID, int level, int score);
    // `level` is the ONE-BASED level number for retries and completions.
    static int GetRetries(int trackID, int level);
    static void SetRetries(int trackID, int level, int retries);
    static int GetTotalCompletions(int trackID, int level);
    static void SetTotalCompletions(int trackID, int level, int completions);

    static void OpenMap(int levelIndex);
    static bool IsMapOpen(int levelIndex);

    static bool IsCarUnlocked(std::string_view carName);
    // True when the car was unlocked now; false (and nothing stored) if it
    // already was.
    static bool UnlockCar(std::string_view carName);

    static int GetUpgradeLevel(std::string_view carName, CarUpgradeType upgradeType);
    static void SetUpgradeLevel(std::string_view carName, CarUpgradeType upgradeType, int level);
    // Not flushed: a later flushing write in the same purchase saves it.
    static void SetUpgradeLevelWithoutSave(std::string_view carName, CarUpgradeType upgradeType, int level);
};

}  // namespace Game
