/*
 * Converts quests to and from JSON and keeps each one's progress in the save store. FromJson
 * serves both designer files and stored records, so one set of checks covers both, and it stops at
 * the first problem with a reason for the caller to log. ToJson writes enumerations as numbers,
 * while the reader takes numbers or names. Load is called on the designer's quest, which supplies
 * the store key and is the result when no readable record exists.
 */
#include "game/economy/Quest.h"

#include "engine/core/Log.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
// The position is the enum value: index 3 must be DrownCar because ActionType::DrownCar is 3.
// ActionName and ActionFromName both rely on it, so a new action goes at the end, with ActionCount
// raised.
constexpr const char* ActionNames[MissionInfo::ActionCount] = {
    "FlyTotal",  "ThrowDriverToSoccerGoal", "CollectRP",    "DrownCar",    "HitBarrelsWithDriver",
    "LoseWheel", "HighJumpScore",           "ThrowDriverBasket", "ShredderCar", "HitGoalkeeper",
};

// Enumerations are stored as numbers; designer files may also name them.
template <class E>
bool ReadEnum(const nlohmann::json& j, int count, E& out, std::optional<E> (*byName)(std::string_view)) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        // Valid numbers run from 0 to count - 1, so with the ten actions 9 is accepted and 10 is
        // refused.
        if (v < 0 || v >= count) return false;
        out = static_cast<E>(v);
        return true;
    }
    if (j.is_string() && byName) {
        auto e = byName(j.get<std::string>());
        if (!e) return false;
        out = *e;
        return true;
    }
    return false;
}

std::optional<Economics::Currency> CurrencyFromName(std::string_view name) {
    if (name == "RP") return Economics::Currency::RP;
    if (name == "Dollars") return Economics::Currency::Dollars;
    if (name == "Ad") return Economics::Currency::Ad;
    return std::nullopt;
}

// Writes to out on success alone, so a caller's default survives a failure. The value is read as
// 64 bits and then range-checked: 3000000000 is refused, not wrapped to a negative int. A fraction
// such as 2.5 is refused too.
bool ReadInt(const nlohmann::json& obj, const char* key, int& out) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer()) return false;
    auto v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

const char* MissionInfo::ActionName(ActionType action) {
    int i = static_cast<int>(action);
    return i >= 0 && i < ActionCount ? ActionNames[i] : "?";
}

std::optional<MissionInfo::ActionType> MissionInfo::ActionFromName(std::string_view name) {
    for (int i = 0; i < ActionCount; ++i)
        if (name == ActionNames[i]) return static_cast<ActionType>(i);
    return std::nullopt;
}

nlohmann::ordered_json Quest::ToJson() const {
    nlohmann::ordered_json j;
    j["NameKey"] = NameKey;
    j["IsCollected"] = IsCollected;
    j["Reward"] = {{"Currency", static_cast<int>(Reward.Currency)}, {"Reward", Reward.Reward}};
    j["Mission"] = {{"Action", static_cast<int>(Mission.Action)},
                    {"CurrentProgress", Mission.CurrentProgress},
                    {"TargetProgress", Mission.TargetProgress}};
    // Derived from the progress and written for information; FromJson does not read it back but
    // works it out from the two progress numbers.
    j["IsCompleted"] = IsCompleted();
    return j;
}

std::optional<Quest> Quest::FromJson(const nlohmann::json& j, std::string* error) {
    // Lets each check below report its reason and return in one statement; callers that pass no
    // error pointer just get nullopt.
    auto fail = [error](std::string why) -> std::optional<Quest> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!j.is_object()) return fail("a quest must be an object");
    Quest q;
    auto name = j.find("NameKey");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) return fail("missing \"NameKey\"");
    q.NameKey = name->get<std::string>();
    // Optional, since a designer's quest starts uncollected; when present it must be a real
    // boolean, and 0 or 1 is refused.
    if (auto c = j.find("IsCollected"); c != j.end()) {
        if (!c->is_boolean()) return fail("\"IsCollected\" must be true or false");
        q.IsCollected = c->get<bool>();
    }
    auto reward = j.find("Reward");
    if (reward == j.end() || !reward->is_object()) return fail("missing \"Reward\"");
    auto currency = reward->find("Currency");
    if (currency == reward->end() || !ReadEnum(*currency, 3, q.Reward.Currency, &CurrencyFromName))
        return fail("\"Reward\" needs a \"Currency\" (RP, Dollars or Ad)");
    if (!ReadInt(*reward, "Reward", q.Reward.Reward) || q.Reward.Reward < 0)
        return fail("\"Reward\" needs a \"Reward\" amount >= 0");
    auto mission = j.find("Mission");
    if (mission == j.end() || !mission->is_object()) return fail("missing \"Mission\"");
    auto action = mission->find("Action");
    if (action == mission->end() || !ReadEnum(*action, MissionInfo::ActionCount, q.Mission.Action, &MissionInfo::ActionFromName))
        return fail("\"Mission\" needs a known \"Action\"");
    // ReadInt gives false for both a missing and a wrong member, so presence is tested first: a
    // missing one leaves progress at 0, a wrong one rejects the quest.
    if (mission->contains("CurrentProgress") && !ReadInt(*mission, "CurrentProgress", q.Mission.CurrentProgress))
        return fail("\"CurrentProgress\" must be a whole number");
    // A target of 0 would make the quest complete at progress 0, with its reward ready before
    // anything was done.
    if (!ReadInt(*mission, "TargetProgress", q.Mission.TargetProgress) || q.Mission.TargetProgress <= 0)
        return fail("\"Mission\" needs a \"TargetProgress\" > 0");
    return q;
}

// The key comes from NameKey alone, so two quests with the same NameKey share one record, even in
// packs of different days.
void Quest::Save() const {
    auto* store = platform::PrefsStore::Instance();
    if (!store) {
        engine::Log::Error("Quest: no save store, " + StoreKey() + " not kept");
        return;
    }
    store->SetString(StoreKey(), ToJson().dump());
}

Quest Quest::Load() const {
    auto* store = platform::PrefsStore::Instance();
    if (!store) return *this;
    std::string text = store->GetString(StoreKey(), "{}");
    // The default "{}" stands for no record, which is normal for a quest with no progress yet and
    // so gives no warning.
    if (text == "{}") return *this;
    std::string error;
    // Text that is not JSON becomes a discarded value; FromJson refuses it as not an object, so
    // both kinds of damage take the path below.
    auto parsed = Quest::FromJson(nlohmann::json::parse(text, nullptr, false), &error);
    if (!parsed) {
        // A record the game never writes; the designer's quest is the best we have.
        engine::Log::Warning("Quest: stored " + StoreKey() + " is not readable (" + error + "); starting it again");
        return *this;
    }
    return *parsed;
}

}  // namespace game
