#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "platform/PrefsStore.h"
#include "PrefsKillHarness.h"
#include "PrefsTestUtil.h"

using namespace platform;
using namespace platformtest;
namespace fs = std::filesystem;

namespace {

// Every state the writer saves is self-consistent, so a mix of two states is detectable.
void WriteState(PrefsStore& store, int n) {
    store.SetInt("counter", n);
    store.SetString("label", "state-" + std::to_string(n));
    store.SetFloat("half", static_cast<float>(n) * 0.5f);
    store.SetBool("even", n % 2 == 0);
    store.SetInt("check", n * 7 + 3);
}

[[noreturn]] void RunWriter(const std::string& dir) {
    engine::Log::SetEcho(false);
    PrefsStore store(Options(dir));
    int n = store.GetInt("counter");
    for (int i = 0; i < 1000000; ++i) {
        WriteState(store, ++n);
        store.Flush();
    }
    _exit(0);
}

TEST(PrefsStoreCrash, KilledWriterAlwaysLeavesACompleteEarlierState) {
    std::string dir = testsupport::TempDir("prefs-crash");
    std::random_device rd;
    const unsigned seed = rd();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> killAfterUs(500, 30000);

    int last = 0;
    int progressed = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) RunWriter(dir);
        ::usleep(static_cast<useconds_t>(killAfterUs(rng)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";

        PrefsStore reader(Options(dir));
        int n = reader.GetInt("counter");
        if (n == 0) {
            // Killed before its very first write finished: nothing on disk yet is the only excuse.
            ASSERT_EQ(last, 0);
            ASSERT_EQ(reader.LoadedFrom(), PrefsStore::Source::Defaults);
            continue;
        }
        // The main file itself must open; needing the backup would mean a half-replaced main.
        ASSERT_EQ(reader.LoadedFrom(), PrefsStore::Source::Main);
        ASSERT_GE(n, last) << "went back to an older state";
        EXPECT_EQ(reader.GetString("label"), "state-" + std::to_string(n));
        EXPECT_EQ(reader.GetFloat("half"), static_cast<float>(n) * 0.5f);
        EXPECT_EQ(reader.GetBool("even", n % 2 != 0), n % 2 == 0);
        EXPECT_EQ(reader.GetInt("check"), n * 7 + 3);
        if (n > last) ++progressed;
        last = n;
    }
    // Most rounds must have got some writes in, or the test proved nothing.
    EXPECT_GE(progressed, 15);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The same writer, but it reports each value whose write returned, so the check is exact: after a
// kill the store holds the last value written or the one before it, never defaults.
TEST(PrefsStoreCrash, AfterEachKillTheStoreOpensWithTheLastOrTheOneBeforeLastValue) {
    std::string dir = testsupport::TempDir("prefs-kill");
    std::random_device rd;
    const unsigned seed = rd();
    SCOPED_TRACE("seed " + std::to_string(seed));
    KillStats stats = RunKillRounds(Options(dir), 50, seed);
    EXPECT_EQ(stats.Kills, 50);
    for (const auto& f : stats.Failures) ADD_FAILURE() << f;
    // Every round saved at least once before its kill, or the test proved nothing.
    EXPECT_EQ(stats.Progressed, 50);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
