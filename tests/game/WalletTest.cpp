// The wallet: spending guards, silent credits, saturation, and that a credit
// is on disk the moment it returns (a process killed right after keeps it).
#include "game/economy/Wallet.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "progress/SaveController.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "tests/storage/TempDir.h"

using Game::SaveController;
using Game::Wallet;
using platform::LogCapture;
using platform::LogLevel;
using platform::Preferences;

namespace {

class WalletTest : public testing::Test {
protected:
    void SetUp() override {
        Preferences::Open(dir_.Path());
        Wallet::Load();
        Wallet::OnMoneyChanged.Subscribe(owner_, [this] { ++changed_; });
        Wallet::OnMoneyAddedWithAnimation.Subscribe(owner_, [this](float delay, float duration) {
            ++animated_;
            delay_ = delay;
            duration_ = duration;
        });
    }
    void TearDown() override { Preferences::UseInMemory(); }

    // Sets the stored balance and reads it back into the wallet.
    void Start(int money) {
        SaveController::SetMoney(money);
        Wallet::Load();
        changed_ = 0;
    }
    // A fresh read of the store, as the next launch would see it.
    int Stored() const {
        Preferences::Open(dir_.Path());
        return SaveController::Money();
    }

    testing_support::TempDir dir_;
    platform::Trackable owner_;
    int changed_ = 0, animated_ = 0;
    float delay_ = 0, duration_ = 0;
};

}  // namespace

TEST_F(WalletTest, SpendingMoreThanTheBalanceChangesNothing) {
    Start(99);
    LogCapture log;
    Wallet::SpendMoney(100);
    EXPECT_EQ(Wallet::Money(), 99);
    EXPECT_EQ(Stored(), 99);
    EXPECT_EQ(changed_, 0);
    EXPECT_TRUE(log.Contains("Not enough money", LogLevel::Error));
    EXPECT_FALSE(Wallet::CanSpend(100));
}

TEST_F(WalletTest, SpendingTheWholeBalanceStoresZeroAndTellsTheViews) {
    Start(100);
    EXPECT_TRUE(Wallet::CanSpend(100));
    Wallet::SpendMoney(100);
    EXPECT_EQ(Wallet::Money(), 0);
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(changed_, 1);
}

TEST_F(WalletTest, CreditWithoutUpdatingStoresButRaisesNoEvent) {
    Start(10);
    Wallet::AddMoneyWithoutUpdating(50);
    EXPECT_EQ(Wallet::Money(), 60);
    EXPECT_EQ(Stored(), 60);
    EXPECT_EQ(changed_, 0);
    EXPECT_EQ(animated_, 0);
    // The caller then animates the counter.
    Wallet::UpdateViewAnimated(0.65f, 1.4f);
    EXPECT_EQ(animated_, 1);
    EXPECT_FLOAT_EQ(delay_, 0.65f);
    EXPECT_FLOAT_EQ(duration_, 1.4f);
    EXPECT_EQ(changed_, 0);
}

TEST_F(WalletTest, AddMoneyStoresAndRaisesTheEventOnce) {
    Start(5);
    Wallet::AddMoney(20);
    EXPECT_EQ(Wallet::Money(), 25);
    EXPECT_EQ(Stored(), 25);
    EXPECT_EQ(changed_, 1);
}

TEST_F(WalletTest, SumsSaturateInsteadOfWrapping) {
    struct Case {
        int start;
        int add;
        bool silent;
        int expected;
    } cases[] = {
        {INT_MAX - 5, 10, false, INT_MAX},
        {INT_MAX, INT_MAX, true, INT_MAX},
        {INT_MAX - 5, 5, false, INT_MAX},
        {1000, 0, true, 1000},
    };
    for (const auto& c : cases) {
        Start(c.start);
        if (c.silent) Wallet::AddMoneyWithoutUpdating(c.add);
        else Wallet::AddMoney(c.add);
        EXPECT_EQ(Wallet::Money(), c.expected) << c.start << " + " << c.add;
        EXPECT_EQ(Stored(), c.expected) << c.start << " + " << c.add;
    }
}

TEST_F(WalletTest, NegativeAmountsAreRefused) {
    Start(40);
    LogCapture log;
    Wallet::AddMoney(-30);
    Wallet::AddMoneyWithoutUpdating(-30);
    Wallet::SpendMoney(-30);  // would be a credit
    EXPECT_EQ(Wallet::Money(), 40);
    EXPECT_EQ(Stored(), 40);
    EXPECT_EQ(changed_, 0);
    EXPECT_TRUE(log.Contains("Refused", LogLevel::Error));
}

// A child banks a reward, reports it, and is killed with SIGKILL at once: no
// destructor, no exit handler runs. A fresh read of the store must have it.
TEST_F(WalletTest, ACreditSurvivesAKillRightAfterIt) {
    Start(120);
    Preferences::UseInMemory();  // the parent lets go of the file
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        Preferences::Open(dir_.Path());
        Wallet::Load();
        Wallet::AddMoneyWithoutUpdating(687);  // the win screen's banking
        const char done = 1;
        if (write(fds[1], &done, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(fds[1]);
    char done = 0;
    ASSERT_EQ(read(fds[0], &done, 1), 1);
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Stored(), 807);
    Wallet::Load();
    EXPECT_EQ(Wallet::Money(), 807);
}
