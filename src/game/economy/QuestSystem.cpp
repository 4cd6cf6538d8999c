/*
 * Chooses the quest pack of the current day, counts reported actions towards its quests and pays
 * their rewards. SingletonReady merges the packs, moves the day on if more than 24 hours have
 * passed, then copies the matching pack and lays the stored progress over it. From then on
 * LogEvent and Collect change that copy and save each quest they touch. The day number and its
 * start time live in the save store, read and written through the accessors here.
 */
#include "game/economy/QuestSystem.h"

#include <climits>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "game/economy/Economics.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
platform::PrefsStore* Store() { return platform::PrefsStore::Instance(); }
}  // namespace

// Errors are contained at the level where they occur: an unreadable file gives no packs, a bad
// pack is skipped, and a bad quest is left out of its pack. A pack can therefore end up with no
// quests and still count as present for its day.
std::vector<QuestPack> QuestSystem::LoadPacksFile(const std::string& path) {
    std::vector<QuestPack> packs;
    auto file = engine::ReadWholeFile(path, engine::limits::AssetJsonBytes);
    if (!file.Ok()) {
        engine::Log::Error("QuestSystem: quest packs " + path + " " + file.Error);
        return packs;
    }
    auto parsed = engine::SceneLoader::ParseJson(file.Data, "QuestSystem: " + path);
    if (!parsed) {
        engine::Log::Error(parsed.Error());
        return packs;
    }
    nlohmann::json root = std::move(parsed).Value();
    if (!root.is_object() || !root.contains("packs") || !root["packs"].is_array()) {
        engine::Log::Error("QuestSystem: " + path + ": expected {\"packs\": [...]}");
        return packs;
    }
    const auto& list = root["packs"];
    for (size_t p = 0; p < list.size(); ++p) {
        const auto& pj = list[p];
        // The lookup is made on objects alone; the condition below tests the type first, so the
        // iterator is not dereferenced for other values.
        auto day = pj.is_object() ? pj.find("Day") : pj.end();
        if (!pj.is_object() || day == pj.end() || !day->is_number_integer()) {
            engine::Log::Error("QuestSystem: " + path + ": pack " + std::to_string(p) + " needs a \"Day\"");
            continue;
        }
        QuestPack pack;
        pack.Day = day->get<int>();
        auto quests = pj.find("Quests");
        if (quests == pj.end() || !quests->is_array()) {
            engine::Log::Error("QuestSystem: " + path + ": day " + std::to_string(pack.Day) + " has no \"Quests\"");
            continue;
        }
        for (size_t q = 0; q < quests->size(); ++q) {
            std::string error;
            auto quest = Quest::FromJson((*quests)[q], &error);
            if (!quest) {
                engine::Log::Error("QuestSystem: " + path + ": day " + std::to_string(pack.Day) + ", quest " +
                                   std::to_string(q) + ": " + error + "; left out");
                continue;
            }
            pack.Quests.push_back(std::move(*quest));
        }
        packs.push_back(std::move(pack));
    }
    return packs;
}

// The pack is found when the system is created, not before its first frame: reports can come from
// any script's first frame, and the day must not depend on which runs first.
void QuestSystem::SingletonReady() {
    if (!PacksFile.empty()) {
        auto more = LoadPacksFile(engine::AssetDatabase::Root() + "/" + PacksFile);
        // Appended last, so if a day is already in _packs the earlier pack wins in the search
        // below.
        _packs.insert(_packs.end(), more.begin(), more.end());
    }
    const platform::DateTime now = platform::DateTime::Now();
    const platform::DateTime began = QuestsClaimTimeDate();
    // A day begun at 10:00 is still current at 09:00 the next morning and has passed at 10:01.
    // SetCurrentDay also restarts the 24 hours from now.
    if (began.AddDays(1) < now) {
        SetCurrentDay(CurrentDay() + 1);  // one day forward per start, however long the game was closed
    } else if (began > now) {
        // The clock went back (the device date was changed): the day begins again now rather than
        // staying put until the old start is 24 h past.
        SetQuestsClaimTime(now.ToString());
    }
    // The day must be settled before this point, since CurrentDay is read again here and may have
    // just moved.
    _currentPack.reset();
    const int day = CurrentDay();
    for (const QuestPack& p : _packs)
        if (p.Day == day) {
            // A copy, so progress never alters the definitions in _packs.
            _currentPack = p;
            break;
        }
    if (!_currentPack) engine::Log::Warning("QuestSystem: no quest pack for day " + std::to_string(day));
    else
        for (auto it = _currentPack->Quests.rbegin(); it != _currentPack->Quests.rend(); ++it) *it = it->Load();
}

bool QuestSystem::HasPack(int day) const {
    for (const QuestPack& p : _packs)
        if (p.Day == day) return true;
    return false;
}

int QuestSystem::CurrentDay() const {
    auto* store = Store();
    return store ? store->GetInt(CurrentDayKey, 1) : 1;
}

// A day without a pack becomes 1, which starts the cycle over: with packs for days 1 to 3, moving
// on from day 3 asks for 4 and stores 1. The start time is reset even if the day stays the same.
void QuestSystem::SetCurrentDay(int value) {
    if (!HasPack(value)) value = 1;
    SetQuestsClaimTime(platform::DateTime::Now().ToString());
    if (auto* store = Store()) store->SetInt(CurrentDayKey, value);
}

// Reading has a side effect: the first call stores the present time as the day's start. Without a
// store it returns the present time at each call, so the day does not move on.
std::string QuestSystem::QuestsClaimTime() {
    auto* store = Store();
    if (!store) return platform::DateTime::Now().ToString();
    if (store->GetString(ClaimTimeKey, "").empty()) store->SetString(ClaimTimeKey, platform::DateTime::Now().ToString());
    return store->GetString(ClaimTimeKey, "");
}

void QuestSystem::SetQuestsClaimTime(const std::string& text) {
    if (auto* store = Store()) store->SetString(ClaimTimeKey, text);
}

platform::DateTime QuestSystem::QuestsClaimTimeDate() {
    std::string text = QuestsClaimTime();
    // The value is a text in the store, so it may fail to parse; the fallback overwrites it, and
    // the next start finds a readable time.
    if (auto t = platform::DateTime::Parse(text)) return *t;
    // Not a form the game writes: begin the day now instead of never or at once.
    engine::Log::Warning("QuestSystem: unreadable day start \"" + text + "\"; the day begins now");
    platform::DateTime now = platform::DateTime::Now();
    SetQuestsClaimTime(now.ToString());
    return now;
}

// One report advances every quest of the day with that action. Counting goes on past the target
// and after collection; the rows cap the number they show.
void QuestSystem::LogEvent(ActionType action, int amount) {
    if (!_currentPack) return;
    if (amount <= 0) return;  // a report never takes progress back
    for (Quest& q : _currentPack->Quests) {
        if (q.Mission.Action != action) continue;
        // Added in 64 bits because the int sum could overflow: 2147483000 + 1000 is held at
        // INT_MAX, 2147483647, instead of turning negative.
        int64_t next = static_cast<int64_t>(q.Mission.CurrentProgress) + amount;
        q.Mission.CurrentProgress = next > INT_MAX ? INT_MAX : static_cast<int>(next);
        q.Save();
    }
}

// True when the reward was paid by this call. The checks come before the payment, and a quest
// already collected fails CanCollect, so a second click pays nothing.
bool QuestSystem::Collect(size_t questIndex) {
    if (!_currentPack || questIndex >= _currentPack->Quests.size()) return false;
    Quest& q = _currentPack->Quests[questIndex];
    if (!q.CanCollect()) return false;
    Economics* economics = Economics::Instance();
    // IsCollected is still false here, so the reward stays available.
    if (!economics) {
        engine::Log::Error("QuestSystem: no Economics to pay \"" + q.NameKey + "\"; left to collect later");
        return false;
    }
    // Currency Ad falls into the second branch and is paid as RP.
    if (q.Reward.Currency == Economics::Currency::Dollars) economics->AddDollars(static_cast<float>(q.Reward.Reward));
    else economics->AddRP(static_cast<float>(q.Reward.Reward), true);
    // Marked and saved right after paying; without the save, the next start would load the quest
    // as uncollected and pay it again.
    q.IsCollected = true;
    q.Save();
    return true;
}

}  // namespace game
