#pragma once
// Kills a process that writes the encrypted store in a loop, at random moments, and checks what the
// store opens with afterwards. Shared by the suite (a few dozen kills) and the bench program (1000).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/PrefsStore.h"

namespace platformtest {

struct KillStats {
    int Kills = 0;
    int Progressed = 0;  ///< kills after which the store held a newer state than before
    int FromMain = 0, FromBackup = 0;
    std::vector<std::string> Failures;  ///< empty when every kill left a good store
};

// Every state is self-consistent, so a mix of two states is caught.
inline void WriteKillState(platform::PrefsStore& store, int n) {
    store.SetInt("counter", n);
    store.SetString("label", "state-" + std::to_string(n));
    store.SetFloat("half", static_cast<float>(n) * 0.5f);
    store.SetInt("check", n * 7 + 3);
}

inline std::string CheckKillState(const platform::PrefsStore& store, int n) {
    if (store.GetString("label") != "state-" + std::to_string(n)) return "label does not match counter";
    if (store.GetFloat("half") != static_cast<float>(n) * 0.5f) return "half does not match counter";
    if (store.GetInt("check") != n * 7 + 3) return "check does not match counter";
    return {};
}

/// `options` must name a file and a fixed key. Each round forks a writer that reports every value
/// whose Flush returned through a pipe, kills it with SIGKILL a random 0..maxDelayUs after its first
/// save, then opens
/// the store: it must hold the last reported value, the one after it (written, not yet reported) or
/// the one before it (the backup), never defaults.
inline KillStats RunKillRounds(const platform::PrefsStoreOptions& options, int kills, unsigned seed,
                               int maxDelayUs = 20000) {
    KillStats stats;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(0, maxDelayUs);
    int acked = 0;
    {
        platform::PrefsStore first(options);
        WriteKillState(first, 1);
        if (!first.Flush()) {
            stats.Failures.push_back("the first write failed");
            return stats;
        }
        acked = 1;
    }
    for (int round = 0; round < kills; ++round) {
        const int before = acked;
        int fds[2];
        if (::pipe(fds) != 0) {
            stats.Failures.push_back("pipe failed");
            return stats;
        }
        pid_t child = ::fork();
        if (child < 0) {
            stats.Failures.push_back("fork failed");
            return stats;
        }
        if (child == 0) {
            ::close(fds[0]);
            engine::Log::SetEcho(false);
            platform::PrefsStore store(options);
            int n = store.GetInt("counter");
            for (;;) {
                WriteKillState(store, ++n);
                if (store.Flush() && ::write(fds[1], &n, sizeof n) != sizeof n) _exit(3);
            }
        }
        ::close(fds[1]);
        // The kill lands at a random moment after the writer's first save of the round, so a slow
        // machine still kills during the loop rather than while the writer starts.
        int v = 0;
        if (::read(fds[0], &v, sizeof v) == sizeof v) acked = v;
        ::usleep(static_cast<useconds_t>(delay(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (::read(fds[0], &v, sizeof v) == sizeof v) acked = v;
        ::close(fds[0]);
        ++stats.Kills;
        std::string where = "kill " + std::to_string(round + 1) + ": ";
        if (!WIFSIGNALED(status)) {
            stats.Failures.push_back(where + "the writer ended before the kill");
            continue;
        }
        platform::PrefsStore reader(options);
        int n = reader.GetInt("counter");
        if (reader.LoadedFrom() == platform::PrefsStore::Source::Main) ++stats.FromMain;
        else if (reader.LoadedFrom() == platform::PrefsStore::Source::Backup) ++stats.FromBackup;
        else {
            stats.Failures.push_back(where + "the store opened with defaults");
            continue;
        }
        if (n < acked - 1 || n > acked + 1) {
            stats.Failures.push_back(where + "opened with " + std::to_string(n) + " after " + std::to_string(acked) +
                                     " was written");
            continue;
        }
        if (std::string bad = CheckKillState(reader, n); !bad.empty()) stats.Failures.push_back(where + bad);
        if (n > acked) acked = n;
        if (acked > before) ++stats.Progressed;
    }
    return stats;
}

}  // namespace platformtest
