// A save folder in any state must lead to a game that saves again, without deleting what could be the
// player's data and without blocking at boot.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "platform/PlainPrefs.h"
#include "platform/PrefsStore.h"
#include "PrefsTestUtil.h"

using namespace platform;
using namespace platformtest;
namespace fs = std::filesystem;

namespace {

class SaveStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv(PrefsStore::KeyEnvironmentVariable);
        engine::Log::Reset();
        engine::Log::SetEcho(false);
        _dir = testsupport::TempDir("save-state");
        // A FIFO opened for reading would block for ever: turn a hang into a failure.
        ::alarm(30);
    }
    void TearDown() override {
        ::alarm(0);
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    // The store with its own key file (what the game uses when no key is configured).
    PrefsStoreOptions FileKeyed() const {
        auto o = PrefsStoreOptions::InFolder(_dir);
        o.UseEnvironmentKey = false;
        return o;
    }
    std::string P(const std::string& name) const { return _dir + "/" + name; }
    // Things kept aside for `name`: "<name>.aside", "<name>.bad", "<name>.unopened", each maybe ".N".
    int KeptAside(const std::string& name) const {
        int n = 0;
        for (auto& e : fs::directory_iterator(_dir)) {
            std::string f = e.path().filename().string();
            for (const char* tag : {".aside", ".bad", ".unopened"}) n += f.rfind(name + tag, 0) == 0;
        }
        return n;
    }
    std::string _dir;
};

struct Obstacle {
    const char* Name;
    const char* File;  // what gets replaced, inside the save folder
    std::function<void(const std::string&)> Make;
    bool HoldsAFile;  // a folder with a file in it, which must survive
};

void MakeFolderWithAFile(const std::string& p) {
    fs::remove_all(p);
    fs::create_directory(p);
    WriteBytes(p + "/keep-me", "player data?");
}
void MakeFifo(const std::string& p) {
    fs::remove_all(p);
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
}

const Obstacle Obstacles[] = {
    {"FolderAtBackup", "prefs.dat.bak", MakeFolderWithAFile, true},
    {"FolderAtMain", "prefs.dat", MakeFolderWithAFile, true},
    {"FifoAtMain", "prefs.dat", MakeFifo, false},
    {"FifoAtBackup", "prefs.dat.bak", MakeFifo, false},
    {"FifoAtKey", "prefs.key", MakeFifo, false},
    {"FolderAtKey", "prefs.key", MakeFolderWithAFile, true},
    {"FolderAtBackupStaging", "prefs.dat.bak.tmp", MakeFolderWithAFile, true},
};

void PrintTo(const Obstacle& o, std::ostream* os) { *os << o.Name; }

class SaveObstacle : public SaveStateTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(SaveObstacle, StoreOpensSavesRepeatedlyAndKeepsTheObstacle) {
    {
        PrefsStore first(FileKeyed());
        first.SetInt("coins", 1);
        ASSERT_TRUE(first.Flush());
    }
    GetParam().Make(P(GetParam().File));

    PrefsStore store(FileKeyed());
    ASSERT_TRUE(store.IsPersistent());
    // Two writes: the second one rotates the backup, which is where a blocked slot used to stop saving.
    for (int coins : {5, 6}) {
        store.SetInt("coins", coins);
        ASSERT_TRUE(store.Flush()) << engine::Log::LastLines(3).back();
    }
    PrefsStore reopened(FileKeyed());
    EXPECT_EQ(reopened.GetInt("coins"), 6);
    EXPECT_EQ(reopened.LoadedFrom(), PrefsStore::Source::Main);
    EXPECT_GE(KeptAside(GetParam().File), 1) << "the thing in the way was deleted";
    if (GetParam().HoldsAFile) {
        bool found = false;
        for (auto& e : fs::recursive_directory_iterator(_dir)) found |= e.path().filename() == "keep-me";
        EXPECT_TRUE(found) << "the folder's contents were lost";
    }
}

INSTANTIATE_TEST_SUITE_P(SaveState, SaveObstacle, ::testing::ValuesIn(Obstacles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SaveStateTest, ANewKeyNeverWritesOverWhatTheOldKeyStillOpens) {
    {
        PrefsStore store(FileKeyed());
        store.SetInt("coins", 700);
        ASSERT_TRUE(store.Flush());
        store.SetInt("coins", 800);
        ASSERT_TRUE(store.Flush());
    }
    const std::string oldKey = ReadBytes(P("prefs.key"));
    fs::remove(P("prefs.key"));
    engine::Log::Reset();

    {
        PrefsStore store(FileKeyed());
        EXPECT_EQ(store.LoadedFrom(), PrefsStore::Source::Defaults);
        // Several writes under the new key, as a session of play makes.
        for (int coins : {1, 2, 3}) {
            store.SetInt("coins", coins);
            ASSERT_TRUE(store.Flush());
        }
        EXPECT_EQ(engine::Log::CountContaining("cannot open aside"), 1) << "logged once, not per write";
    }
    EXPECT_EQ(PrefsStore(FileKeyed()).GetInt("coins"), 3);

    // With the old key back, what was kept aside opens with the old progress.
    for (const auto& [kept, coins] : {std::pair{"prefs.dat.unopened", 800}, std::pair{"prefs.dat.bak.unopened", 700}}) {
        std::string old = testsupport::TempDir("old-key");
        WriteBytes(old + "/prefs.key", oldKey);
        ::chmod((old + "/prefs.key").c_str(), 0600);
        fs::copy_file(P(kept), old + "/prefs.dat");
        auto o = PrefsStoreOptions::InFolder(old);
        o.UseEnvironmentKey = false;
        PrefsStore recovered(o);
        EXPECT_EQ(recovered.LoadedFrom(), PrefsStore::Source::Main) << kept;
        EXPECT_EQ(recovered.GetInt("coins"), coins) << kept;
        fs::remove_all(old);
    }
}

TEST_F(SaveStateTest, StaleKeyTempFilesAreRemoved) {
    WriteBytes(P("prefs.key.tmp.AbC123"), "half a key");
    PrefsStore store(FileKeyed());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_FALSE(fs::exists(P("prefs.key.tmp.AbC123")));
}

TEST_F(SaveStateTest, SettingsFallBackToTheirBackupAndKeepEveryBadFile) {
    const std::string path = P("settings.json");
    {
        PlainPrefs prefs(path);
        prefs.SetInt("quality", 2);
        ASSERT_TRUE(prefs.Flush());
        prefs.SetInt("quality", 3);
        ASSERT_TRUE(prefs.Flush());
    }
    // Two bad files in a row: each is kept under its own name.
    for (const char* junk : {"junk one", "junk two"}) {
        WriteBytes(path, junk);
        engine::Log::Reset();
        PlainPrefs prefs(path);
        EXPECT_EQ(prefs.GetInt("quality"), 2) << "the backup holds the write before the last";
        EXPECT_EQ(engine::Log::CountContaining("loaded the backup"), 1);
        prefs.SetInt("volume", 4);
        ASSERT_TRUE(prefs.Flush());
    }
    EXPECT_EQ(ReadBytes(path + ".bad"), "junk one");
    EXPECT_EQ(ReadBytes(path + ".bad.1"), "junk two");
    EXPECT_EQ(PlainPrefs(path).GetInt("volume"), 4);
}

TEST_F(SaveStateTest, SettingsInAFifoOrFolderDoNotBlockAndSaveAgain) {
    for (auto make : {MakeFifo, MakeFolderWithAFile}) {
        const std::string path = P("settings.json");
        make(path);
        PlainPrefs prefs(path);
        EXPECT_FALSE(prefs.LoadedFromFile());
        prefs.SetInt("quality", 1);
        ASSERT_TRUE(prefs.Flush());
        prefs.SetInt("quality", 2);
        ASSERT_TRUE(prefs.Flush());
        EXPECT_EQ(PlainPrefs(path).GetInt("quality"), 2);
        EXPECT_TRUE(fs::exists(path + ".bad")) << "what stood there was deleted";
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
}

}  // namespace
