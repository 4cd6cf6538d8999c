/*
 * Turns terms into text through one in-memory table. SetLanguage checks the code, Load reads the
 * matching JSON file, and LoadText parses it and replaces the table and language name together. A
 * failed request falls back to English; if that fails too, the table is left empty and Localize
 * returns the terms themselves. LoadText can also be called directly with text already in memory.
 */
#include "platform/Localizer.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "platform/Files.h"

namespace platform {
namespace {
using engine::Log;
// Not owned: the localizer must outlive its time as the instance.
Localizer* gInstance = nullptr;
}  // namespace

Localizer::Localizer(std::string folder) : _folder(std::move(folder)) { SetLanguage(FallbackLanguage); }

Localizer* Localizer::Instance() { return gInstance; }
void Localizer::SetInstance(Localizer* localizer) { gInstance = localizer; }

bool Localizer::IsValidCode(std::string_view code) {
    if (code.empty() || code.size() > 16) return false;
    for (char c : code) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool Localizer::Load(const std::string& code, std::string& error) {
    std::string path = (std::filesystem::path(_folder) / (code + ".json")).string();
    auto file = files::ReadFile(path, engine::limits::LanguageBytes);
    if (file.Status != files::ReadStatus::Ok) {
        error = path + (file.Status == files::ReadStatus::Missing ? " is missing" : " could not be read (" + file.Error + ")");
        return false;
    }
    return LoadText(file.Data, path, code, error);
}

bool Localizer::LoadText(std::string_view text, const std::string& path, const std::string& code, std::string& error) {
    // Checked on the raw text, before the parser builds a tree from it.
    if (engine::JsonNestingDepth(text) > engine::limits::JsonDepth) {
        error = path + " is not a JSON object (nested too deep)";
        return false;
    }
    // With exceptions off, broken JSON comes back as a discarded value instead of a throw.
    auto root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    std::map<std::string, std::string, std::less<>> texts;
    int skipped = 0;
    for (auto it = root.begin(); it != root.end(); ++it) {
        // {"a": "x", "b": 3} yields one term and one skipped entry; the load still succeeds.
        if (it.value().is_string()) texts.emplace(it.key(), it.value().get<std::string>());
        else ++skipped;
    }
    if (skipped > 0) Log::Warning("Localizer: " + path + ": skipped " + std::to_string(skipped) + " entries that are not text");
    _texts = std::move(texts);
    _language = code;
    return true;
}

bool Localizer::SetLanguage(std::string_view code) {
    std::string requested(code);
    std::string error;
    if (!IsValidCode(requested)) {
        error = "'" + requested + "' is not a language code";
    } else if (Load(requested, error)) {
        return true;
    }
    // English itself failed, so there is nothing left to fall back to.
    if (requested == FallbackLanguage) {
        Log::Error("Localizer: " + error + "; terms show as themselves");
        _texts.clear();
        _language = FallbackLanguage;
        return false;
    }
    Log::Warning("Localizer: " + error + "; falling back to " + FallbackLanguage);
    std::string fallbackError;
    if (!Load(FallbackLanguage, fallbackError)) {
        Log::Error("Localizer: " + fallbackError + "; terms show as themselves");
        _texts.clear();
        _language = FallbackLanguage;
    }
    // False even if English loaded, because the requested language is not the one in use.
    return false;
}

std::string Localizer::Localize(std::string_view term) const {
    // The map's transparent std::less<> lets a string_view be looked up without building a string.
    auto it = _texts.find(term);
    if (it != _texts.end()) return it->second;
    Log::WarningOnce("Localizer: missing term '" + std::string(term) + "' in language '" + _language + "'");
    return std::string(term);
}

bool Localizer::HasTerm(std::string_view term) const { return _texts.find(term) != _texts.end(); }

}  // namespace platform
