/*
 * Runs a reward calendar on a stored record of the last day claimed, the next day and the date
 * from which that day can be claimed. ReadSave is the way in for the window, for a claim and for
 * StatusNow: it parses the record, mends it and derives the dates that are compared with the
 * clock. Start loads that state and sets off a refresh each second, which redraws the days and
 * puts a click action on the day that is due. A click reaches Claim, which reads the store again,
 * pays through Economics, stores the new record and calls Start.
 */
#include "game/economy/DailyRewards.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/Economics.h"
#include "game/economy/MissionUIRef.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
using platform::DateTime;

std::string StoredSave() {
    auto* store = platform::PrefsStore::Instance();
    return store ? store->GetString(DailyRewards::SaveKey, "") : "";
}

void Store(const std::string& text) {
    if (auto* store = platform::PrefsStore::Instance()) store->SetString(DailyRewards::SaveKey, text);
    else engine::Log::Error("DailyRewards: no save store, the calendar is not kept");
}

// Reads the stored state and mends what a changed device clock or a foreign record leaves behind.
// Nothing here ever makes a day claimable that was not: a claim always needs its 24 h wait.
DailyRewards::SaveInfo ReadSave(DateTime now) {
    auto save = DailyRewards::SaveInfo::FromJson(StoredSave()).value_or(DailyRewards::SaveInfo{});
    // With nothing claimed the two parsed dates stay unset, so callers must test LastDayClaimed ==
    // 0 before they compare them.
    if (save.LastDayClaimed == 0) return save;
    auto next = DateTime::Parse(save.NextClaimDate);
    // A claim sets the date one day ahead, so a larger gap means the clock moved. Claimed Monday
    // 10:00, the date is Tuesday 10:00; if the clock now says Sunday 10:00, Monday 10:00 is still
    // ahead of it and the date becomes Monday 10:00.
    if (!next || next->AddDays(-1) > now) {
        // Unreadable, or more than a day ahead (the clock went back): wait one day from now.
        save.NextClaimDate = now.AddDays(1).ToString();
        next = now.AddDays(1);
        Store(save.ToJson());
    }
    // Derives the day from the last one claimed and wraps at the end: 3 gives 3 % 7 + 1 = 4, and 7
    // gives 1.
    if (save.NextDayClaim < 1 || save.NextDayClaim > DailyRewards::CalendarDays)
        save.NextDayClaim = save.LastDayClaimed % DailyRewards::CalendarDays + 1;
    // After a claim on Monday at 10:00 the next one is open after Tuesday 10:00, up to and
    // including Wednesday 10:00.
    save.ParsedNextClaim = *next;
    save.NextClaimRevokeAndRestart = next->AddDays(1);
    return save;
}
}  // namespace

// The parsed dates are left out because ReadSave derives them from NextClaimDate on each load.
std::string DailyRewards::SaveInfo::ToJson() const {
    nlohmann::ordered_json j;
    j["LastDayClaimed"] = LastDayClaimed;
    j["NextDayClaim"] = NextDayClaim;
    j["NextClaimDate"] = NextClaimDate;
    return j.dump();
}

std::optional<DailyRewards::SaveInfo> DailyRewards::SaveInfo::FromJson(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    SaveInfo s;
    auto last = j.find("LastDayClaimed");
    auto next = j.find("NextDayClaim");
    auto date = j.find("NextClaimDate");
    if (last == j.end() || !last->is_number_integer() || next == j.end() || !next->is_number_integer() ||
        date == j.end() || !date->is_string())
        return std::nullopt;
    s.LastDayClaimed = last->get<int>();
    s.NextDayClaim = next->get<int>();
    s.NextClaimDate = date->get<std::string>();
    // A last day out of range rejects the whole record, and ReadSave then goes on with a default
    // one. A NextDayClaim out of range passes here and is mended there.
    if (s.LastDayClaimed < 0 || s.LastDayClaimed > CalendarDays) return std::nullopt;
    return s;
}

// Needs no calendar window, but it can write: ReadSave stores the record again when it has to
// replace the date.
DailyRewards::Status DailyRewards::StatusNow() {
    DateTime now = DateTime::Now();
    SaveInfo s = ReadSave(now);
    if (s.LastDayClaimed == 0 || now > s.NextClaimRevokeAndRestart) return {1, true};
    return {s.NextDayClaim, now > s.ParsedNextClaim};
}

// Looks up by position and not by DayCount, so _dayInfo must be in day order, starting with day 1.
DailyRewards::DayInfo* DailyRewards::GetDayInfo(int dayCount) {
    if (dayCount < 1 || dayCount > static_cast<int>(_dayInfo.size())) return nullptr;
    return &_dayInfo[static_cast<size_t>(dayCount - 1)];
}

// Runs again after a claim and after a lapsed window, so its steps must bear repeating: the audio
// source is kept once set, and the old refresh loop is stopped before a new one starts.
void DailyRewards::Start() {
    engine::SceneNode* audio = Node()->FindChild("Daily Rewards Audio");
    if (!audio) audio = engine::SceneNode::Create("Daily Rewards Audio", Node());
    if (!_source) {
        _source.Reset(audio->GetComponent<engine::AudioSource>());
        if (!_source) {
            auto* s = audio->AddComponent<engine::AudioSource>();
            s->PlayOnAwake = false;
            _source.Reset(s);
        }
    }
    _saveInfo = ReadSave(DateTime::Now());
    for (DayInfo& d : _dayInfo)
        if (d.ButtonText) d.ButtonText->Content = engine::Format(MissionUIRef::Localize("dailyreward_day"), d.DayCount);
    RefreshWindow();
    StopRoutine(_repeat);
    _repeat = StartRoutine(RepeatRefresh());
}

void DailyRewards::OnDisabled() { StopRoutine(_repeat); }

engine::TimedRoutine DailyRewards::RepeatRefresh() {
    for (;;) {
        co_await engine::RealSeconds(1.0);
        RefreshWindow();
    }
}

void DailyRewards::SetDay(DayInfo& d, const std::string& label, const engine::Color& tint, bool claimAction) {
    if (d.ButtonText) d.ButtonText->Content = label;
    if (d.IconImage) d.IconImage->Color = tint;
    if (claimAction && d.Button) {
        // The listener keeps a copy of the number, because d refers into _dayInfo and the click
        // comes after this call has ended.
        int day = d.DayCount;
        _actions.emplace_back(d.Button->OnClick.AddListener([this, day] { Claim(day); }));
    }
}

void DailyRewards::ShowNotice(bool show) {
    if (_noticeImageObject && _noticeImageObject->ActiveSelf() != show) _noticeImageObject->SetActive(show);
}

void DailyRewards::RefreshWindow() {
    // Drops the listeners of the previous refresh; otherwise each second would add one more Claim
    // to the same button.
    _actions.clear();
    const DateTime now = DateTime::Now();
    // The clock went back while the window is open: wait one day from now, as a restart would.
    if (_saveInfo.LastDayClaimed != 0 && _saveInfo.ParsedNextClaim.AddDays(-1) > now) _saveInfo = ReadSave(now);
    const std::string claim = engine::ToUpper(MissionUIRef::Localize("claim"));
    auto dayLabel = [](const DayInfo& d) { return engine::Format(MissionUIRef::Localize("dailyreward_day"), d.DayCount); };
    if (_saveInfo.LastDayClaimed == 0) {
        for (DayInfo& d : _dayInfo) SetDay(d, dayLabel(d), _waitColor, false);
        if (DayInfo* first = GetDayInfo(1)) SetDay(*first, claim, _claimColor, true);
        ShowNotice(true);
        return;
    }
    if (now > _saveInfo.NextClaimRevokeAndRestart) {
        Store("");
        for (DayInfo& d : _dayInfo) SetDay(d, dayLabel(d), _waitColor, false);
        // Start reloads _saveInfo and refreshes the window itself, so this call has nothing left
        // to draw.
        Start();
        return;
    }
    const std::string received = engine::ToUpper(MissionUIRef::Localize("received"));
    // With NextDayClaim 4, days 1 to 3 read as received and 4 to 7 as waiting; day 4 is then drawn
    // again below. After day 7 it is 1, so no day reads as received.
    for (DayInfo& d : _dayInfo) {
        if (d.DayCount < _saveInfo.NextDayClaim) SetDay(d, received, _receivedColor, false);
        else SetDay(d, dayLabel(d), _waitColor, false);
    }
    DayInfo* today = GetDayInfo(_saveInfo.NextDayClaim);
    if (now > _saveInfo.ParsedNextClaim) {
        if (today) SetDay(*today, claim, _claimColor, true);
        ShowNotice(true);
    } else {
        if (today) SetDay(*today, platform::FormatSpan(_saveInfo.ParsedNextClaim.SecondsSince(now)), _waitColor, false);
        ShowNotice(false);
    }
}

void DailyRewards::Claim(int dayCount) {
    const DateTime now = DateTime::Now();
    // The button's action is set by the refresh, but the state may have moved since (a second click
    // in the same frame, a clock change): only the claim that is due now pays.
    SaveInfo current = ReadSave(now);
    // A new or lapsed run accepts day 1 alone; otherwise the day must match the stored one and its
    // wait must be over.
    bool due = current.LastDayClaimed == 0 || now > current.NextClaimRevokeAndRestart
                   ? dayCount == 1
                   : dayCount == current.NextDayClaim && now > current.ParsedNextClaim;
    DayInfo* d = GetDayInfo(dayCount);
    if (!due || !d) return;
    SaveInfo next;
    next.LastDayClaimed = d->DayCount;
    next.NextDayClaim = d->DayCount >= CalendarDays ? 1 : d->DayCount + 1;
    next.NextClaimDate = now.AddDays(1).ToString();
    // Paying comes before storing: without an Economics the method returns here and the day stays
    // claimable.
    if (Economics* e = Economics::Instance()) e->SmoothAddDollars(d->Reward);
    else {
        engine::Log::Error("DailyRewards: no Economics to pay day " + std::to_string(dayCount));
        return;
    }
    _actions.clear();
    if (_source && _claimSound) _source->PlayOneShot(_claimSound);
    // The record must be stored before Start, which reads it back to draw the window.
    Store(next.ToJson());
    Start();
    ShowNotice(false);
}

}  // namespace game
