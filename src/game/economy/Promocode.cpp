/*
 * Turns text typed into an input field into a reward or a service command. OnStart adds the
 * entries of an optional developer file to the listed codes and connects the field, and both
 * submit and Apply end in OnEntered. There the name is matched, a bound command takes precedence
 * over a reward, and a reward is paid if its flag in the save store is not set. Answers are
 * written into the same field the player types in, so a flag tells them apart from input until the
 * field gets focus.
 */
#include "game/economy/Promocode.h"

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/InputField.h"
#include "game/economy/Economics.h"
#include "game/economy/MissionUIRef.h"
#include "game/main/GameServices.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
// Spellings accepted for "Command" in the developer file; matching is exact, case included. A new
// command needs a row here and a case in Run.
const std::pair<const char*, Promocode::ServiceCommand> CommandNames[] = {
    {"EnableAds", Promocode::ServiceCommand::EnableAds},
    {"ClearShopClaims", Promocode::ServiceCommand::ClearShopClaims},
    {"DeleteAllSaves", Promocode::ServiceCommand::DeleteAllSaves},
    {"Interstitial", Promocode::ServiceCommand::Interstitial},
};
}  // namespace

bool Promocode::PromoInfo::IsReceived() const {
    auto* store = platform::PrefsStore::Instance();
    return store && store->GetBool(PromocodeName, false);
}

// Both services are checked before either currency is paid. Without the store the flag could not
// be kept, and the same code would pay again.
bool Promocode::PromoInfo::Receive() {
    if (IsReceived()) return false;
    auto* store = platform::PrefsStore::Instance();
    Economics* e = Economics::Instance();
    if (!store || !e) {
        engine::Log::Error("Promocode: cannot pay \"" + PromocodeName + "\" (no save store or Economics)");
        return false;
    }
    e->SmoothAddDollars(Dollars);
    e->SmoothAddRP(RP);
    store->SetBool(PromocodeName, true);
    return true;
}

void Promocode::OnStart() {
    if (!DeveloperCodesFile.empty()) LoadDeveloperCodes(DeveloperCodesFile);
    if (_inputField) _submit = _inputField->OnSubmit.AddListener([this](std::string text) { OnEntered(std::move(text)); });
}

void Promocode::LoadDeveloperCodes(const std::string& path) {
    // Named on the command line: a FIFO or a device there must not hang or flood the start.
    auto file = engine::ReadWholeFile(path, engine::limits::AssetJsonBytes);
    if (!file.Ok()) {
        engine::Log::Error("Promocode: developer codes " + path + " " + file.Error);
        return;
    }
    auto parsed = engine::SceneLoader::ParseJson(file.Data, "Promocode: developer codes " + path);
    if (!parsed) {
        engine::Log::Error(parsed.Error());
        return;
    }
    nlohmann::json root = std::move(parsed).Value();
    if (!root.is_object() || !root.contains("codes") || !root["codes"].is_array()) {
        engine::Log::Error("Promocode: developer codes " + path + " not read (expected {\"codes\": [...]})");
        return;
    }
    int added = 0;
    for (const auto& c : root["codes"]) {
        // A non-object entry has no members to search, so the iterator is set to the end and the
        // entry is rejected below.
        auto name = c.is_object() ? c.find("PromocodeName") : c.end();
        if (!c.is_object() || name == c.end() || !name->is_string() || name->get<std::string>().empty()) {
            engine::Log::Error("Promocode: " + path + ": an entry without a \"PromocodeName\" was left out");
            continue;
        }
        PromoInfo info;
        info.PromocodeName = name->get<std::string>();
        if (auto cmd = c.find("Command"); cmd != c.end()) {
            // An entry with an unrecognised command is dropped whole; added as a plain code it
            // would be accepted and pay 0.
            bool known = false;
            for (auto& [n, command] : CommandNames)
                if (cmd->is_string() && cmd->get<std::string>() == n) {
                    _serviceCommands[info.PromocodeName] = command;
                    known = true;
                }
            if (!known) {
                engine::Log::Error("Promocode: " + path + ": unknown command for \"" + info.PromocodeName + "\"");
                continue;
            }
        } else {
            // An amount left out counts as 0, so a code can pay one currency alone.
            info.Dollars = c.value("Dollars", 0);
            info.RP = c.value("RP", 0);
        }
        // Appended after the codes already listed, and OnEntered takes the first match. If a name
        // is in both, the earlier entry's amounts apply, but a command bound to that name still
        // replaces the reward.
        _promocodes.push_back(std::move(info));
        ++added;
    }
    engine::Log::Info("Promocode: " + std::to_string(added) + " developer codes from " + path);
}

const Promocode::ServiceCommand* Promocode::CommandFor(const std::string& name) const {
    auto it = _serviceCommands.find(name);
    return it == _serviceCommands.end() ? nullptr : &it->second;
}

// An empty text clears the field and leaves the flag down, so OnFrame has nothing to remove.
void Promocode::Answer(const std::string& text) {
    if (_inputField) _inputField->SetText(text);
    _showingAnswer = !text.empty();
}

// The answer goes as soon as the player starts a new entry, so it never becomes part of the code.
void Promocode::OnFrame() {
    if (_showingAnswer && _inputField && _inputField->IsFocused()) {
        _inputField->SetText("");
        _showingAnswer = false;
    }
}

void Promocode::Apply() {
    if (_inputField) OnEntered(_inputField->GetText());
}

void Promocode::OnEntered(std::string value) {
    PromoInfo* entry = nullptr;
    for (PromoInfo& p : _promocodes)
        if (p.PromocodeName == value) {
            entry = &p;
            break;
        }
    // The empty check matters when a listed entry has an empty name: submitting a blank field must
    // not redeem it.
    if (!entry || value.empty()) {
        Answer(MissionUIRef::Localize(_onNotFoundKey));
        return;
    }
    // Commands are looked up before the received flag and never set it, so they can be run
    // repeatedly.
    if (const ServiceCommand* command = CommandFor(entry->PromocodeName)) {
        Run(*command);
        return;
    }
    if (entry->IsReceived()) {
        Answer(MissionUIRef::Localize(_onReceivedKey));
        return;
    }
    // The field is cleared after a payment. If Receive could not pay, the typed code stays there
    // for another try.
    if (entry->Receive()) Answer("");
}

void Promocode::Run(ServiceCommand command) {
    auto* store = platform::PrefsStore::Instance();
    switch (command) {
        case ServiceCommand::EnableAds:
            // Without an ad manager the stored flag is written directly.
            if (IAdManager* ads = GameServices::Get().AdManager) ads->EnableAds();
            else if (store) store->SetBool("NoAds", false);
            break;
        case ServiceCommand::ClearShopClaims:
            if (store) {
                store->SetString("FreeDollars", "");
                store->SetString("FreeRP", "");
            }
            break;
        case ServiceCommand::DeleteAllSaves:
            if (store) store->DeleteAll();
            break;
        case ServiceCommand::Interstitial:
            // The same answer covers a missing ad manager and an interstitial that is not ready.
            if (IAdManager* ads = GameServices::Get().AdManager; ads && ads->IsInterstitialReady())
                ads->LoadInterstitial({}, {});
            else Answer("Interstitial ain't ready");
            break;
    }
    engine::Log::Info("Promocode: developer command run");
}

}  // namespace game
