/*
 * Checks how a world swaps scenes: single, additive and background loads, unloads, failures, and
 * requests made from inside hooks and builders. A scene has a name, an optional prepare step and a
 * builder that receives the prepared data and creates the objects. LoadSceneNow builds within the
 * call, while SceneManager requests are queued and take effect as frames are stepped. That is why
 * tests step the world between a request and its checks. An AsyncOperation reports the progress,
 * completion or failure of such a request.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Recorder.h"

using namespace platform;
using namespace scenetest;

namespace {

// Builds a scene with no prepare step and one root object, so "A" can be recognised by "A-root".
// The name is copied into the builder because it runs later; a journal, if given, is kept by
// pointer and must outlive the world.
SceneDefinition Named(std::string name, Journal* j = nullptr) {
    return {name, nullptr, [name, j](Scene, const std::shared_ptr<void>&) {
                auto& o = GameObject::Create(name + "-root");
                if (j) o.AddComponent<Recorder>(*j, name);
            }};
}

TEST(Scenes, SingleLoadReplacesAndKeepsSurvivors) {
    World w;
    w.RegisterScene(Named("A"));
    w.RegisterScene(Named("B"));
    w.LoadSceneNow("A");
    auto& keeper = GameObject::Create("keeper");
    // Marks the keeper to survive the single load that destroys A's other objects.
    Object::DontDestroyOnLoad(&keeper);
    Ref<GameObject> aRoot(GameObject::Find("A-root"));
    std::vector<std::string> loaded;
    // Subscribed after A has loaded, so only B may show up in the list.
    w.sceneLoaded.Subscribe([&](Scene s, LoadSceneMode) { loaded.push_back(s.Name()); });
    EXPECT_TRUE(SceneManager::LoadScene("B"));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "A");  // takes effect next frame
    StepFrame(w);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "B");
    // Build indices follow the order of registration: A is 0 and B is 1.
    EXPECT_EQ(SceneManager::GetActiveScene().BuildIndex(), 1);
    EXPECT_FALSE(aRoot);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"B"}));
}

TEST(Scenes, AdditiveLoadKeepsTheActiveSceneAndUnloads) {
    World w;
    w.RegisterScene(Named("Level"));
    w.RegisterScene(Named("Overlay"));
    w.LoadSceneNow("Level");
    SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
    StepFrame(w);
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    // An additive load does not take over as active scene, even though it is the newest.
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Level");
    AsyncOperation op = SceneManager::UnloadSceneAsync("Overlay");
    StepFrame(w);
    EXPECT_TRUE(op.IsDone());
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(GameObject::Find("Overlay-root"), nullptr);
}

TEST(Scenes, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    Journal j;  // outlives the world: teardown hooks write to it
    World w;
    w.RegisterScene(Named("Boot"));
    // Shared between the test and the prepare step, which runs on another thread, hence atomic.
    std::atomic<bool> release{false};
    w.RegisterScene({"Big",
                     [&release](const std::function<void(float)>& progress) -> std::shared_ptr<void> {
                         progress(0.5f);
                         while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         // The result travels as a void pointer, so the builder has to cast it
                         // back to the same type.
                         return std::make_shared<int>(42);
                     },
                     [&j](Scene, const std::shared_ptr<void>& prepared) {
                         EXPECT_EQ(*std::static_pointer_cast<int>(prepared), 42);
                         GameObject::Create("big").AddComponent<Recorder>(j, "big");
                     }});
    w.LoadSceneNow("Boot");
    AsyncOperation op = SceneManager::LoadSceneAsync("Big");
    op.SetAllowSceneActivation(false);
    bool completed = false;
    op.OnCompleted([&](AsyncOperation) {
        completed = true;
        // Completion comes after the new objects' creation and enable hooks.
        EXPECT_EQ(j, (std::vector<std::string>{"big.Awake", "big.OnEnable"}));
    });
    // Gives the other thread real time to report its progress, and steps frames so that the
    // operation picks it up. The limit of 2000 turns makes a load that never begins fail instead
    // of hang.
    for (int i = 0; i < 2000 && op.Progress() == 0.0f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        StepFrame(w);
    }
    EXPECT_GT(op.Progress(), 0.0f);
    // Only a range is checked, because the reported 0.5 covers the prepare step and not the whole
    // operation.
    EXPECT_LT(op.Progress(), 0.9f);
    release = true;
    for (int i = 0; i < 200 && op.Progress() < 0.9f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        StepFrame(w);
    }
    // Extra frames after the preparation is done, to show that the load really waits and is not
    // merely slow.
    for (int i = 0; i < 5; ++i) StepFrame(w);
    EXPECT_FLOAT_EQ(op.Progress(), 0.9f);
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Boot");
    op.SetAllowSceneActivation(true);
    // The data is ready, so a single frame is enough to build the scene, activate it and run the
    // completion.
    StepFrame(w);
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op.Progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Big");
}

TEST(Scenes, UnknownScenesFailWithAnErrorAndNeverHang) {
    World w;
    w.RegisterScene(Named("Only"));
    w.LoadSceneNow("Only");
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    // Only one scene is registered, so index 7 is out of range.
    EXPECT_FALSE(SceneManager::LoadScene(7));
    AsyncOperation op = SceneManager::LoadSceneAsync("Nowhere");
    // A failed request counts as done at once; code that waits for IsDone would otherwise wait
    // forever.
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(op.HasFailed());
    EXPECT_TRUE(SceneManager::UnloadSceneAsync("Nowhere").HasFailed());
    EXPECT_TRUE(SceneManager::UnloadSceneAsync("Only").HasFailed());  // the last scene stays
    EXPECT_FALSE(w.LoadSceneNow("Nowhere").IsValid());
    // One error for each of the six refused calls above: three loads by name, one by index and two
    // unloads.
    EXPECT_EQ(log.Count(LogLevel::Error), 6);
    StepFrame(w);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Only");
}

TEST(Scenes, ABuilderThatThrowsLeavesAnEmptySceneAndAnError) {
    World w;
    w.RegisterScene({"Broken", nullptr, [](Scene, const std::shared_ptr<void>&) { throw std::runtime_error("bad file"); }});
    LogCapture log;
    Scene s = w.LoadSceneNow("Broken");
    // The scene is entered before its builder runs, so it stays valid and loaded even when the
    // builder fails.
    EXPECT_TRUE(s.IsValid());
    EXPECT_TRUE(log.Contains("bad file", LogLevel::Error));
}

TEST(Scenes, LoadsQueuedInOrderAndLevelTimeResets) {
    World w;
    w.RegisterScene(Named("A"));
    w.RegisterScene(Named("B"));
    w.RegisterScene(Named("C"));
    w.LoadSceneNow("A");
    for (int i = 0; i < 50; ++i) StepFrame(w);
    // 50 frames of one physics step each make a second, so the step is 0.02 s.
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 1.0, 1e-4);
    AsyncOperation b = SceneManager::LoadSceneAsync("B");
    b.SetAllowSceneActivation(false);
    AsyncOperation c = SceneManager::LoadSceneAsync("C", LoadSceneMode::Additive);
    for (int i = 0; i < 3; ++i) StepFrame(w);
    // C has nothing to prepare and is not held itself; it waits because loads finish in the order
    // they were asked for.
    EXPECT_FALSE(c.IsDone());  // held behind B
    b.SetAllowSceneActivation(true);
    // Releasing B lets both loads finish in this one frame.
    StepFrame(w);
    EXPECT_TRUE(b.IsDone());
    EXPECT_TRUE(c.IsDone());
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "B");
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    // The level clock restarted with B, so it is far below the full second reached in A.
    EXPECT_LT(Time::TimeSinceLevelLoad(), 0.05);
}

}  // namespace

namespace {

// Asks for a single load and listens for its end; the load destroys it first.
struct Asker : platform::Behaviour {
    // Set by the builder after AddComponent returns. Start waits for the next frame, so the
    // pointer is in place before the callback can need it.
    bool* heard = nullptr;
    void Start() override {
        auto op = platform::SceneManager::LoadSceneAsync("Next");
        // Passing *this ties the callback to this object. The callback uses a member, so it must
        // not run once the load has destroyed the asker.
        op.OnCompleted(*this, [this](platform::AsyncOperation) { *heard = true; });
    }
};

TEST(Scenes, CompletionOfALoadThatDestroyedItsAskerIsSkipped) {
    platform::World w;
    bool heard = false;
    w.RegisterScene({"First", nullptr, [&heard](platform::Scene, const std::shared_ptr<void>&) {
                         platform::GameObject::Create("asker").AddComponent<Asker>().heard = &heard;
                     }});
    w.RegisterScene(Named("Next"));
    w.LoadSceneNow("First");
    // Enough frames for Start to ask, for the load to replace the scene and for a late callback to
    // show itself.
    for (int i = 0; i < 5; ++i) scenetest::StepFrame(w);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().Name(), "Next");
    EXPECT_FALSE(heard);
}

TEST(Scenes, UnloadHooksMayAskForMoreUnloadsAndBuildersForLoads) {
    platform::World w;
    // Asks for another unload while its own scene is being torn down, which changes the queue in
    // the middle of its processing.
    struct Chain : platform::Behaviour {
        void OnDestroy() override { platform::SceneManager::UnloadSceneAsync("B"); }
    };
    w.RegisterScene(Named("Base"));
    w.RegisterScene({"A", nullptr, [](platform::Scene, const std::shared_ptr<void>&) {
                         platform::GameObject::Create("a").AddComponent<Chain>();
                     }});
    w.RegisterScene(Named("B"));
    w.RegisterScene({"Eager", nullptr, [&w](platform::Scene, const std::shared_ptr<void>&) {
                         // A builder asking for a scene gets it next frame, not in the middle of this one.
                         EXPECT_FALSE(w.LoadSceneNow("B", platform::LoadSceneMode::Additive).IsValid());
                     }});
    // Base stays loaded throughout, because the last remaining scene cannot be unloaded.
    w.LoadSceneNow("Base");
    w.LoadSceneNow("A", platform::LoadSceneMode::Additive);
    w.LoadSceneNow("B", platform::LoadSceneMode::Additive);
    platform::SceneManager::UnloadSceneAsync("A");
    // Two frames, one for A and one for the unload of B that A's teardown asks for.
    scenetest::StepFrame(w);
    scenetest::StepFrame(w);
    EXPECT_FALSE(platform::SceneManager::GetSceneByName("A").IsValid());
    EXPECT_FALSE(platform::SceneManager::GetSceneByName("B").IsValid());
    platform::LogCapture log;
    w.LoadSceneNow("Eager", platform::LoadSceneMode::Additive);
    scenetest::StepFrame(w);
    // The call inside the builder returned an invalid scene, but the request was kept and carried
    // out in the following frame.
    EXPECT_TRUE(platform::SceneManager::GetSceneByName("B").IsValid());
}

}  // namespace
