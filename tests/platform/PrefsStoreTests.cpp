/*
 * Runs PrefsStore on real files in a temporary folder and checks what a later store reads back
 * from what an earlier one left. The fixture clears the key variable and the log first, so key
 * choice and log counts depend on the test alone. A table of spoilers damages, replaces or removes
 * a good main file, and two parameterised tests open the result, one with a backup present and one
 * without. Later tests cover where the key comes from, then PrefsCipher by itself. A store flushes
 * when destroyed, so inner scopes and temporaries finish a write before the next store opens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <sys/stat.h>

#include "engine/core/Log.h"
#include "platform/PrefsCipher.h"
#include "platform/PrefsStore.h"
#include "PrefsTestUtil.h"

using namespace platform;
using namespace platformtest;
namespace fs = std::filesystem;

namespace {

// Tests built on this fixture share no files: each gets its folder in SetUp and loses it in
// TearDown. Stores declared inside a test body are destroyed before TearDown runs, so a last flush
// from a destructor still finds the folder.
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv(PrefsStore::KeyEnvironmentVariable);
        // Log counts are compared with exact numbers, so lines left by an earlier test must not be
        // counted.
        engine::Log::Reset();
        _dir = testsupport::TempDir("prefs");
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    std::string MainPath() const { return _dir + "/" + PrefsStore::DefaultFileName; }
    int PrefsLogLines() const { return engine::Log::CountContaining("PrefsStore:"); }

    std::string _dir;
};

// Keeps only the permission bits, so 0600 compares equal whatever the file type bits are. If stat
// fails, the zeroed struct gives mode 0 and the test is marked failed but goes on.
unsigned FileMode(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

TEST_F(PrefsStoreTest, EveryTypeSurvivesAReloadWithItsType) {
    // NaN compares unequal to itself, so the reload is checked with isnan further down instead of
    // EXPECT_EQ.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        PrefsStore store(Options(_dir));
        store.SetInt("imin", std::numeric_limits<int>::min());
        store.SetInt("imax", std::numeric_limits<int>::max());
        store.SetFloat("tenth", 0.1f);
        store.SetFloat("negzero", -0.0f);
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        store.SetFloat("nan", nan);
        // The explicit length of 21 keeps the bytes after the embedded NUL, where a plain C string
        // would end after 17. The literal is split before the "e" because it is a hex digit and
        // would otherwise be read as part of the \x9f escape.
        store.SetString("text", std::string("Gr\xc3\xbc\xc3\x9f" "e \"quoted\"\n\0end", 21));
        store.SetString("empty", "");
        store.SetBool("yes", true);
        store.SetBool("no", false);
        EXPECT_TRUE(store.IsDirty());
        ASSERT_TRUE(store.Flush());
        EXPECT_FALSE(store.IsDirty());
    }
    PrefsStore store(Options(_dir));
    EXPECT_EQ(store.LoadedFrom(), PrefsStore::Source::Main);
    EXPECT_EQ(store.GetInt("imin"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("imax"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("tenth"), 0.1f);
    // Negative zero equals positive zero, so only the sign bit shows that it survived. The default
    // of 1 has a clear sign bit, so a missing key can't pass by accident.
    EXPECT_TRUE(std::signbit(store.GetFloat("negzero", 1)));
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetString("text"), std::string("Gr\xc3\xbc\xc3\x9f" "e \"quoted\"\n\0end", 21));
    EXPECT_TRUE(store.HasKey("empty"));
    // The default differs from the stored value here and for "no" below, which tells a stored
    // empty string or false from a key that was lost.
    EXPECT_EQ(store.GetString("empty", "def"), "");
    EXPECT_TRUE(store.GetBool("yes"));
    EXPECT_FALSE(store.GetBool("no", true));
    // Types are kept: asking for another type gives the default, not a conversion.
    EXPECT_EQ(store.GetString("imax", "def"), "def");
    EXPECT_EQ(store.GetInt("tenth", -7), -7);
    EXPECT_EQ(store.GetBool("imin", true), true);
}

TEST_F(PrefsStoreTest, MissingKeysGiveTheirDefaults) {
    PrefsStore store(Options(_dir));
    EXPECT_EQ(store.LoadedFrom(), PrefsStore::Source::Defaults);
    EXPECT_EQ(store.GetInt("coins", 250), 250);
    EXPECT_EQ(store.GetFloat("volume", 0.75f), 0.75f);
    EXPECT_EQ(store.GetString("car", "taxi"), "taxi");
    EXPECT_TRUE(store.GetBool("music", true));
    EXPECT_FALSE(store.HasKey("coins"));
    // Asking for a missing key must not store its default, or mere reads would cause a write.
    EXPECT_FALSE(store.IsDirty());
}

TEST_F(PrefsStoreTest, InvalidUtf8IsWrittenNotThrown) {
    PrefsStore store(Options(_dir));
    store.SetString("name", "\xff\xfe");
    EXPECT_TRUE(store.Flush());
    PrefsStore again(Options(_dir));
    EXPECT_EQ(again.LoadedFrom(), PrefsStore::Source::Main);
    // Only the key's presence is checked, not its text: these two bytes are not valid UTF-8, and
    // the test doesn't promise that they come back unchanged.
    EXPECT_TRUE(again.HasKey("name"));
}

TEST_F(PrefsStoreTest, FlushWritesOnlyWhenSomethingChanged) {
    PrefsStore store(Options(_dir));
    store.SetInt("coins", 5);
    ASSERT_TRUE(store.Flush());
    // The file is removed as a probe. If the next Flush wrote anything, the file would be back;
    // its absence proves that Flush returned true without writing.
    fs::remove(MainPath());
    store.SetInt("coins", 5);  // same value: nothing to write
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(MainPath()));
    store.SetInt("coins", 6);
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(fs::exists(MainPath()));
}

TEST_F(PrefsStoreTest, DestructorFlushesPendingSets) {
    { PrefsStore(Options(_dir)).SetInt("coins", 9); }
    EXPECT_EQ(PrefsStore(Options(_dir)).GetInt("coins"), 9);
}

TEST_F(PrefsStoreTest, DeleteAllAndDeleteKeyPersist) {
    {
        PrefsStore store(Options(_dir));
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetString("c", "x");
        // Saving all three keys first means that the delete has to reach the file: the reload
        // below would find "a" again if DeleteKey only changed memory.
        store.Flush();
        store.DeleteKey("a");
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_TRUE(store.IsDirty());
        store.Flush();
    }
    {
        PrefsStore store(Options(_dir));
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("b"), 2);
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.Flush());
    }
    PrefsStore store(Options(_dir));
    // An emptied store still has a file of its own. Main rather than Defaults or Backup shows that
    // the deletion was saved as a state, and that the older values in the backup were not brought
    // back.
    EXPECT_EQ(store.LoadedFrom(), PrefsStore::Source::Main);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(PrefsStoreTest, InMemoryStoreKeepsValuesAndWritesNothing) {
    PrefsStore store;
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.LoadedFrom(), PrefsStore::Source::Memory);
    store.SetInt("coins", 3);
    store.SetBool("music", false);
    EXPECT_EQ(store.GetInt("coins"), 3);
    EXPECT_FALSE(store.GetBool("music", true));
    // Without a file there is nothing to fail, so Flush reports success and clears the dirty flag
    // just as a persistent store does.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(fs::is_empty(_dir));
}

TEST_F(PrefsStoreTest, InstanceIsSettableAndClearedWhenTheStoreDies) {
    {
        PrefsStore store;
        PrefsStore::SetInstance(&store);
        EXPECT_EQ(PrefsStore::Instance(), &store);
    }
    // The store's destructor has to clear the pointer, or Instance would go on handing out a dead
    // object.
    EXPECT_EQ(PrefsStore::Instance(), nullptr);
}

TEST_F(PrefsStoreTest, WritesRotateTheGoodFileIntoTheBackup) {
    PrefsStore store(Options(_dir));
    store.SetInt("coins", 1);
    store.Flush();
    // The first write has no earlier main file to keep, so no backup appears until the second one.
    EXPECT_FALSE(fs::exists(store.BackupPath()));
    store.SetInt("coins", 2);
    store.Flush();
    EXPECT_EQ(FileMode(MainPath()), 0600u);
    // The backup alone, opened as the main file, holds the previous state.
    fs::create_directories(_dir + "/b");
    // The copy is opened under the main file's name, so the value 1 can come only from the
    // backup's bytes and not from a fallback.
    fs::copy_file(store.BackupPath(), _dir + "/b/" + PrefsStore::DefaultFileName);
    EXPECT_EQ(PrefsStore(Options(_dir + "/b")).GetInt("coins"), 1);
}

TEST_F(PrefsStoreTest, LeftoverTempFilesAreRemoved) {
    WriteBytes(MainPath() + ".tmp.Ab12Cd", "half a write");
    PrefsStore store(Options(_dir));
    EXPECT_FALSE(fs::exists(MainPath() + ".tmp.Ab12Cd"));
}

// ---- bad main files ----

struct BadFileCase {
    // Also used as the test name suffix, so it must be unique and hold only letters, digits or
    // underscores. "Missing" is compared by value in a test below.
    const char* Name;
    // Called with the path of a main file that was just written and is valid, which is why the
    // entries can read it and index into its bytes.
    std::function<void(const std::string& path)> Spoil;
    const char* Reason;  ///< expected in the log line
};

// Encrypts any text as a proper file, so the checks that come after authentication can be reached.
// The key must be valid hex, since the optional is dereferenced unchecked.
std::string Sealed(const std::string& keyHex, const std::string& plaintext) {
    PrefsCipher::Init();
    PrefsCipher cipher(*PrefsCipher::KeyFromHex(keyHex));
    return cipher.Seal(plaintext);
}

// Each entry stops loading at a different check. Five bytes end inside the header, and HeaderBytes
// + 10 inside the nonce, so both are too short to try; losing just the last byte leaves enough to
// try, and authentication rejects it. Setting byte 4 to 9 is reported as a version, while changing
// byte 7 fails authentication, so the header is covered too. NotJson and JsonNotAnObject are
// sealed with the right key and fail only once decrypted.
const BadFileCase BadFiles[] = {
    {"Missing", [](const std::string& p) { fs::remove(p); }, "is missing"},
    {"Empty", [](const std::string& p) { WriteBytes(p, ""); }, "is empty"},
    {"CutInsideHeader", [](const std::string& p) { WriteBytes(p, ReadBytes(p).substr(0, 5)); }, "is truncated"},
    {"CutInsideNonce", [](const std::string& p) { WriteBytes(p, ReadBytes(p).substr(0, PrefsCipher::HeaderBytes + 10)); },
     "is truncated"},
    {"LastByteMissing", [](const std::string& p) { auto b = ReadBytes(p); WriteBytes(p, b.substr(0, b.size() - 1)); },
     "failed authentication"},
    {"CiphertextByteFlipped",
     [](const std::string& p) { auto b = ReadBytes(p); b[PrefsCipher::HeaderBytes + PrefsCipher::NonceBytes + 2] ^= 1; WriteBytes(p, b); },
     "failed authentication"},
    {"NonceByteFlipped", [](const std::string& p) { auto b = ReadBytes(p); b[PrefsCipher::HeaderBytes] ^= 0x80; WriteBytes(p, b); },
     "failed authentication"},
    {"HeaderReservedByteChanged", [](const std::string& p) { auto b = ReadBytes(p); b[7] = 1; WriteBytes(p, b); },
     "failed authentication"},
    {"FutureVersion", [](const std::string& p) { auto b = ReadBytes(p); b[4] = 9; WriteBytes(p, b); }, "unsupported version 9"},
    {"NotAPrefsFile", [](const std::string& p) { WriteBytes(p, "{\"coins\":{\"t\":\"int\",\"v\":999999}}"); },
     "is not a prefs file"},
    {"WrongKey", [](const std::string& p) { WriteBytes(p, Sealed(KeyB, "{}")); }, "failed authentication"},
    {"NotJson", [](const std::string& p) { WriteBytes(p, Sealed(KeyA, "coins=999999")); }, "not hold valid JSON"},
    {"JsonNotAnObject", [](const std::string& p) { WriteBytes(p, Sealed(KeyA, "[1,2,3]")); }, "not an object"},
    {"NotARegularFile", [](const std::string& p) { fs::remove(p); fs::create_directory(p); }, "could not be read"},
};

class PrefsStoreBadFile : public PrefsStoreTest, public ::testing::WithParamInterface<BadFileCase> {
protected:
    // Leaves coins=1 in the backup and coins=2 in the main file.
    void WriteTwoStates() {
        // Two flushes are needed, as the second moves the coins=1 file into the backup. The store
        // is clean when it is destroyed, so no third write rotates the files again.
        PrefsStore store(Options(_dir));
        store.SetInt("coins", 1);
        store.Flush();
        store.SetInt("coins", 2);
        store.Flush();
    }
};

TEST_P(PrefsStoreBadFile, FallsBackToTheBackupAndNeverOverwritesIt) {
    WriteTwoStates();
    GetParam().Spoil(MainPath());
    // Taken before the store opens, so a change to the backup during loading or saving would show
    // up.
    std::string backupBytes = ReadBytes(MainPath() + ".bak");
    // Read after spoiling, so it is false for the Missing case, which leaves nothing to keep
    // aside. The directory put in place by NotARegularFile counts as existing.
    bool mainExisted = fs::exists(MainPath());
    engine::Log::Reset();

    PrefsStore store(Options(_dir));
    EXPECT_EQ(store.LoadedFrom(), PrefsStore::Source::Backup);
    EXPECT_EQ(store.GetInt("coins"), 1);
    EXPECT_EQ(PrefsLogLines(), 1);
    EXPECT_EQ(engine::Log::CountContaining(GetParam().Reason), 1) << engine::Log::LastLines(3).back();

    // The usual rotation would now move the spoiled main file over the backup and lose the only
    // good copy. The store must put it at BadPath instead and leave the backup's bytes as they
    // were.
    store.SetInt("coins", 3);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadBytes(store.BackupPath()), backupBytes) << "the good backup was replaced";
    if (mainExisted) {
        EXPECT_TRUE(fs::exists(store.BadPath())) << "the unreadable file was dropped";
    }
    EXPECT_EQ(PrefsStore(Options(_dir)).GetInt("coins"), 3);
    EXPECT_EQ(PrefsStore(Options(_dir)).LoadedFrom(), PrefsStore::Source::Main);
}

TEST_P(PrefsStoreBadFile, WithoutABackupStartsFromDefaults) {
    {
        PrefsStore store(Options(_dir));
        store.SetInt("coins", 2);
        // A single flush leaves no backup, so spoiling the main file removes the only saved state.
        store.Flush();
    }
    GetParam().Spoil(MainPath());
    engine::Log::Reset();

    PrefsStore store(Options(_dir));
    EXPECT_EQ(store.LoadedFrom(), PrefsStore::Source::Defaults);
    EXPECT_EQ(store.GetInt("coins", -1), -1);
    EXPECT_EQ(PrefsLogLines(), 1);
    // A missing file with no backup is simply a first run; every other case names its reason.
    if (std::string(GetParam().Name) != "Missing") {
        EXPECT_EQ(engine::Log::CountContaining(GetParam().Reason), 1);
    }
    // Starting from defaults must not turn saving off: the next write has to replace the spoiled
    // file with one that opens.
    store.SetInt("coins", 4);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(PrefsStore(Options(_dir)).GetInt("coins"), 4);
}

INSTANTIATE_TEST_SUITE_P(PrefsStore, PrefsStoreBadFile, ::testing::ValuesIn(BadFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PrefsStoreTest, BadMainAndBadBackupGiveDefaultsWithOneLine) {
    {
        PrefsStore store(Options(_dir));
        store.SetInt("coins", 1);
        store.Flush();
        store.SetInt("coins", 2);
        store.Flush();
    }
    WriteBytes(MainPath(), "");
    WriteBytes(MainPath() + ".bak", "junk junk junk");
    engine::Log::Reset();
    PrefsStore store(Options(_dir));
    EXPECT_EQ(store.LoadedFrom(), PrefsStore::Source::Defaults);
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_EQ(PrefsLogLines(), 1);
    // Both reasons have to share one line, the main file's first, because the check above allows a
    // single line in total.
    EXPECT_EQ(engine::Log::CountContaining("is empty and its backup is not a prefs file"), 1);
}

TEST_F(PrefsStoreTest, FirstRunLogsOneInfoLine) {
    PrefsStore store(Options(_dir));
    EXPECT_EQ(PrefsLogLines(), 1);
    // A new player has no files yet, so that must not be reported as a problem.
    EXPECT_EQ(engine::Log::WarningCount() + engine::Log::ErrorCount(), 0);
}

// ---- keys ----

TEST_F(PrefsStoreTest, KeyFileIsCreatedPrivateAndReused) {
    auto options = PrefsStoreOptions::InFolder(_dir);
    // With no key in the options and the environment ruled out, the store has to use its key file.
    options.UseEnvironmentKey = false;
    {
        PrefsStore store(options);
        ASSERT_TRUE(store.IsPersistent());
        store.SetString("car", "van");
    }
    std::string keyPath = _dir + "/" + PrefsStore::DefaultKeyFileName;
    ASSERT_TRUE(fs::exists(keyPath));
    EXPECT_EQ(FileMode(keyPath), 0600u);
    EXPECT_EQ(fs::file_size(keyPath), PrefsCipher::KeyBytes);
    std::string key = ReadBytes(keyPath);

    PrefsStore store(options);
    EXPECT_EQ(store.GetString("car"), "van");
    // Unchanged bytes show that the second store read the key instead of making a new one, which
    // would have made the saved file unreadable.
    EXPECT_EQ(ReadBytes(keyPath), key);
}

TEST_F(PrefsStoreTest, EachInstallGetsItsOwnKey) {
    auto a = PrefsStoreOptions::InFolder(_dir + "/a");
    auto b = PrefsStoreOptions::InFolder(_dir + "/b");
    fs::create_directories(_dir + "/a");
    fs::create_directories(_dir + "/b");
    a.UseEnvironmentKey = b.UseEnvironmentKey = false;
    { PrefsStore(a).SetInt("coins", 1); }
    { PrefsStore(b).SetInt("coins", 1); }
    EXPECT_NE(ReadBytes(a.KeyFilePath), ReadBytes(b.KeyFilePath));
    // b's file does not open with a's key.
    fs::copy_file(a.KeyFilePath, b.KeyFilePath, fs::copy_options::overwrite_existing);
    // One flush made no backup for b, so failing to open the main file leads straight to Defaults.
    EXPECT_EQ(PrefsStore(b).LoadedFrom(), PrefsStore::Source::Defaults);
}

TEST_F(PrefsStoreTest, LooseKeyFileModeIsTightened) {
    auto options = PrefsStoreOptions::InFolder(_dir);
    options.UseEnvironmentKey = false;
    { PrefsStore(options).SetInt("coins", 1); }
    ::chmod(options.KeyFilePath.c_str(), 0644);
    PrefsStore store(options);
    // The loose mode doesn't make the key unusable: it is still read, and the mode is corrected on
    // the way.
    EXPECT_EQ(store.GetInt("coins"), 1);
    EXPECT_EQ(FileMode(options.KeyFilePath), 0600u);
}

TEST_F(PrefsStoreTest, BrokenKeyFileIsKeptAsideAndSavingGoesOnUnderANewKey) {
    auto options = PrefsStoreOptions::InFolder(_dir);
    options.UseEnvironmentKey = false;
    WriteBytes(options.KeyFilePath, "short");
    ::chmod(options.KeyFilePath.c_str(), 0600);
    PrefsStore store(options);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(engine::Log::CountContaining("has the wrong size"), 1);
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Flush());
    // Files sealed with a key can't be opened without it, so even a broken key file is moved to
    // ".bad" before a new one takes its name.
    EXPECT_EQ(ReadBytes(options.KeyFilePath + ".bad"), "short") << "the old key must be kept, not deleted";
    EXPECT_EQ(PrefsStore(options).GetInt("coins"), 1);
}

TEST_F(PrefsStoreTest, KeyFromSettingIsUsedAndNoKeyFileIsMade) {
    { PrefsStore(Options(_dir, KeyA)).SetInt("coins", 7); }
    EXPECT_FALSE(fs::exists(_dir + "/" + PrefsStore::DefaultKeyFileName));
    EXPECT_EQ(PrefsStore(Options(_dir, KeyA)).GetInt("coins"), 7);
    EXPECT_EQ(PrefsStore(Options(_dir, KeyB)).LoadedFrom(), PrefsStore::Source::Defaults);
}

TEST_F(PrefsStoreTest, KeyFromEnvironmentIsUsed) {
    ::setenv(PrefsStore::KeyEnvironmentVariable, KeyB.c_str(), 1);
    auto options = PrefsStoreOptions::InFolder(_dir);
    { PrefsStore(options).SetInt("coins", 8); }
    ::unsetenv(PrefsStore::KeyEnvironmentVariable);
    EXPECT_FALSE(fs::exists(options.KeyFilePath));
    // Reopening with KeyB given directly proves which key sealed the file, since the variable is
    // already unset.
    EXPECT_EQ(PrefsStore(Options(_dir, KeyB)).GetInt("coins"), 8);
}

TEST_F(PrefsStoreTest, MalformedKeySettingTurnsSavingOffWithoutLoggingIt) {
    // Still 64 characters long, so the wrong digits are the reason for rejection and not the
    // length.
    const std::string bad = KeyA.substr(0, 62) + "zz";
    for (bool fromEnvironment : {false, true}) {
        engine::Log::Reset();
        auto options = PrefsStoreOptions::InFolder(_dir);
        if (fromEnvironment) ::setenv(PrefsStore::KeyEnvironmentVariable, bad.c_str(), 1);
        else options.KeyHex = bad;
        PrefsStore store(options);
        ::unsetenv(PrefsStore::KeyEnvironmentVariable);
        EXPECT_FALSE(store.IsPersistent());
        store.SetInt("coins", 1);
        store.Flush();
        EXPECT_FALSE(fs::exists(MainPath()));
        // A bad key setting must not fall back to a generated key file, or the data would be saved
        // under a key that nobody configured.
        EXPECT_FALSE(fs::exists(options.KeyFilePath));
        EXPECT_EQ(engine::Log::ErrorCount(), 1);
        EXPECT_EQ(engine::Log::CountContaining(bad.substr(0, 16)), 0) << "key material in the log";
    }
}

TEST(PrefsCipher, KeyFromHexAcceptsOnlyExactly64HexDigits) {
    EXPECT_TRUE(PrefsCipher::KeyFromHex(KeyA));
    // Six digits replaced by six keeps the length at 64, so this tests upper case alone.
    EXPECT_TRUE(PrefsCipher::KeyFromHex("ABCDEF" + KeyA.substr(6)));
    EXPECT_FALSE(PrefsCipher::KeyFromHex(""));
    EXPECT_FALSE(PrefsCipher::KeyFromHex(KeyA.substr(1)));
    EXPECT_FALSE(PrefsCipher::KeyFromHex(KeyA + "0"));
    EXPECT_FALSE(PrefsCipher::KeyFromHex(KeyA.substr(0, 63) + "g"));
    // Again 64 characters: a number parser that skips leading spaces would take " 1" as a valid
    // byte.
    EXPECT_FALSE(PrefsCipher::KeyFromHex(KeyA.substr(0, 62) + " 1"));
}

TEST(PrefsCipher, EverySealUsesAFreshNonce) {
    PrefsCipher::Init();
    PrefsCipher cipher(*PrefsCipher::KeyFromHex(KeyA));
    std::string a = cipher.Seal("same"), b = cipher.Seal("same");
    // Equal text under one key must still give different output, yet both results open to the same
    // text.
    EXPECT_NE(a, b);
    std::string error;
    EXPECT_EQ(cipher.Open(a, error).value_or("?"), "same");
    EXPECT_EQ(cipher.Open(b, error).value_or("?"), "same");
}

}  // namespace
