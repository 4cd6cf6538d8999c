/*
 * Maps a C++ type and key to one shared asset, running the type's registered loader on a cache
 * miss. Loaders and assets are stored type-erased, so the type index is what keeps the header's
 * casts back to T valid. One mutex guards the root, kinds, cache and list of loads in progress,
 * but it is released while a loader runs so that loaders can nest. The helpers at the end read
 * asset references out of JSON for the field codecs.
 */
#include "engine/data/AssetDatabase.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/data/TypeRegistry.h"

namespace engine {
namespace {

struct Kind {
    std::string name;
    std::function<Result<std::shared_ptr<void>>(const AssetRequest&)> loader;
};

struct State {
    std::mutex mutex;
    std::string root;
    uint64_t rootGeneration = 1;
    std::unordered_map<std::type_index, Kind> kinds;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::vector<std::pair<std::type_index, std::string>> loading;  // to catch cycles
    State() {
        const char* env = std::getenv("WP_ASSETS");
        root = env && *env ? env : "assets";
    }
};
State& S() {
    static State s;
    return s;
}

}  // namespace

void AssetDatabase::SetRoot(std::string dir) {
    auto& s = S();
    // Declared outside the locked block so the old assets are destroyed after the mutex is
    // released; a destructor that called back into the database would otherwise deadlock.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> dropped;
    {
        // Trailing slashes go because AssetRequest::Path adds its own: "data//" becomes "data",
        // while "/" alone is kept.
        std::lock_guard lock(s.mutex);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        s.root = std::move(dir);
        ++s.rootGeneration;
        dropped.swap(s.cache);
    }
}

std::string AssetDatabase::Root() {
    std::lock_guard lock(S().mutex);
    return S().root;
}

uint64_t AssetDatabase::RootGeneration() {
    std::lock_guard lock(S().mutex);
    return S().rootGeneration;
}

void AssetDatabase::RegisterErased(std::type_index type, std::string kind, ErasedLoader loader) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.kinds[type] = Kind{std::move(kind), std::move(loader)};
}

bool AssetDatabase::HasKind(std::type_index type) {
    // Runs before the lock is taken, because RegisterErased locks the same non-recursive mutex.
    RegisterDataTypes();
    std::lock_guard lock(S().mutex);
    return S().kinds.count(type) > 0;
}

Result<std::shared_ptr<void>> AssetDatabase::LoadErased(std::type_index type, const std::string& key) {
    RegisterDataTypes();
    auto& s = S();
    AssetRequest request;
    decltype(Kind::loader) loader;
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.cache.find({type, key}); it != s.cache.end()) return it->second;
        auto k = s.kinds.find(type);
        if (k == s.kinds.end())
            return Fail("asset \"" + key + "\": no loader for assets of type " + detail::TypeDisplayName(type));
        // A key still in the list is being loaded further up the call chain. If A loads B and B
        // loads A again, the message ends in "A -> B -> A".
        for (auto& l : s.loading)
            if (l.first == type && l.second == key) {
                std::string chain;
                for (auto& m : s.loading) chain += m.second + " -> ";
                return Fail("asset \"" + key + "\" includes itself: " + chain + key);
            }
        // Copied so that the call below needs neither the lock nor the map entry.
        loader = k->second.loader;
        request.Key = key;
        request.Root = s.root;
        s.loading.emplace_back(type, key);
    }
    // The loader runs unlocked: it may load other assets (templates inside templates).
    auto res = loader(request);
    std::lock_guard lock(s.mutex);
    // Removed before the result is examined, so a failed load can be tried again instead of being
    // reported as a cycle. Failures are not cached.
    std::erase_if(s.loading, [&](auto& l) { return l.first == type && l.second == key; });
    if (!res) return res;
    if (!res.Value()) return Fail("asset \"" + key + "\": the loader returned nothing");
    s.cache[{type, key}] = res.Value();
    return res;
}

std::string AssetDatabase::KeyOf(const void* asset) {
    std::lock_guard lock(S().mutex);
    for (auto& [k, v] : S().cache)
        if (v.get() == asset) return k.second;
    return "";
}

void AssetDatabase::ClearCache() {
    // Declared before the lock, so it is destroyed after the unlock, as in SetRoot.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> dropped;
    std::lock_guard lock(S().mutex);
    dropped.swap(S().cache);
}

namespace detail {

bool DecodeAssetKey(const Json& j, std::string& key, DecodeContext& c) {
    key.clear();
    if (j.is_null()) return true;
    if (!j.is_object()) return c.TypeMismatch("asset {\"asset\": key}", j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "asset") return c.Fail("unknown key \"" + it.key() + "\" in asset reference");
    if (!j.contains("asset")) return c.Fail("asset reference needs \"asset\"");
    if (!j["asset"].is_string()) return c.TypeMismatch("asset key string", j["asset"]);
    key = j["asset"].get<std::string>();
    // An empty key is how callers recognise null, so an explicit empty string has to be an error.
    if (key.empty()) return c.Fail("empty asset key");
    return true;
}

bool AssetLoadFailed(const std::string& error, DecodeContext& c) { return c.Fail(error); }

}  // namespace detail
}  // namespace engine
