#pragma once
// Assets named by key: a path under the asset root without extension ("templates/Car").
// Each asset kind is a C++ type with a loader that its library registers:
//     AssetDatabase::RegisterKind<AudioClip>("audio", [](const AssetRequest& r) { ... r.Path(".wav") ... });
// Loaded assets stay in a shared cache. In scene data an asset field reads {"asset": "key"}
// (null is empty); its C++ type is AssetRef<T> or std::shared_ptr<T>. Templates are the kind
// "template" with C++ type SceneNode (the non-live root of the template's tree).
// Main thread only, except Root(), which any thread may read.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/data/CodecContext.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Result.h"

namespace engine {

/// What a loader gets: the key and where the asset root is.
struct AssetRequest {
    std::string Key;   ///< "templates/Car"
    std::string Root;  ///< the asset root folder
    /// Full file path for the key with an extension: Path(".json").
    std::string Path(const std::string& extension) const { return Root + "/" + Key + extension; }
    /// The key with an extension, for messages: "templates/Car.json".
    std::string Label(const std::string& extension) const { return Key + extension; }
};

class AssetDatabase {
public:
    template <class T>
    using Loader = std::function<Result<std::shared_ptr<T>>(const AssetRequest&)>;

    /// The folder assets load from (default: $WP_ASSETS, else "assets"). Changing it clears the cache.
    static void SetRoot(std::string dir);
    static std::string Root();
    /// Bumped by SetRoot, so readers of root files (layers, scene list) know to reload.
    static uint64_t RootGeneration();

    template <class T>
    static void RegisterKind(std::string kind, Loader<T> loader) {
        RegisterErased(typeid(T), std::move(kind),
                       [loader = std::move(loader)](const AssetRequest& r) -> Result<std::shared_ptr<void>> {
                           auto res = loader(r);
                           if (!res) return Fail(res.Error());
                           return std::static_pointer_cast<void>(std::move(res).Value());
                       });
    }
    /// The cached asset, loading it on first use.
    template <class T>
    static Result<std::shared_ptr<T>> Load(const std::string& key) {
        auto res = LoadErased(typeid(T), key);
        if (!res) return Fail(res.Error());
        return std::static_pointer_cast<T>(std::move(res).Value());
    }
    /// The key an asset was loaded under ("" when it is not in the cache).
    static std::string KeyOf(const void* asset);
    static bool HasKind(std::type_index type);
    /// Drops every cached asset (kinds stay registered).
    static void ClearCache();

private:
    using ErasedLoader = std::function<Result<std::shared_ptr<void>>(const AssetRequest&)>;
    static void RegisterErased(std::type_index type, std::string kind, ErasedLoader loader);
    static Result<std::shared_ptr<void>> LoadErased(std::type_index type, const std::string& key);
};

/// A field that names an asset and holds it once loaded.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string key, std::shared_ptr<T> asset) : _key(std::move(key)), _asset(std::move(asset)) {}
    static Result<AssetRef> Load(const std::string& key) {
        auto res = AssetDatabase::Load<T>(key);
        if (!res) return Fail(res.Error());
        return AssetRef(key, std::move(res).Value());
    }
    const std::string& Key() const { return _key; }
    T* Get() const { return _asset.get(); }
    const std::shared_ptr<T>& Shared() const { return _asset; }
    T* operator->() const { return _asset.get(); }
    T& operator*() const { return *_asset; }
    explicit operator bool() const { return static_cast<bool>(_asset); }
    bool operator==(const AssetRef& o) const { return _asset == o._asset; }

private:
    std::string _key;
    std::shared_ptr<T> _asset;
};

namespace detail {
/// Reads {"asset": key} (or null: `key` stays empty). False with the message on a bad value.
bool DecodeAssetKey(const Json& j, std::string& key, DecodeContext& c);
/// Records a failed asset load under the field's location.
bool AssetLoadFailed(const std::string& error, DecodeContext& c);
inline Json EncodeAssetKey(const std::string& key) { return key.empty() ? Json() : Json{{"asset", key}}; }
}  // namespace detail

template <class T>
struct FieldCodec<AssetRef<T>> {
    static bool Decode(const Json& j, AssetRef<T>& v, DecodeContext& c) {
        std::string key;
        if (!detail::DecodeAssetKey(j, key, c)) return false;
        if (key.empty()) {
            v = {};
            return true;
        }
        auto res = AssetRef<T>::Load(key);
        if (!res) return detail::AssetLoadFailed(res.Error(), c);
        v = std::move(res).Value();
        return true;
    }
    static Json Encode(const AssetRef<T>& v, EncodeContext&) { return detail::EncodeAssetKey(v.Key()); }
    static std::string KindName() { return "asset " + detail::TypeDisplayName(typeid(T)); }
};

template <class T>
struct FieldCodec<std::shared_ptr<T>> {
    static bool Decode(const Json& j, std::shared_ptr<T>& v, DecodeContext& c) {
        std::string key;
        if (!detail::DecodeAssetKey(j, key, c)) return false;
        v.reset();
        if (key.empty()) return true;
        auto res = AssetDatabase::Load<T>(key);
        if (!res) return detail::AssetLoadFailed(res.Error(), c);
        v = std::move(res).Value();
        return true;
    }
    static Json Encode(const std::shared_ptr<T>& v, EncodeContext&) {
        return detail::EncodeAssetKey(v ? AssetDatabase::KeyOf(v.get()) : std::string());
    }
    static std::string KindName() { return "asset " + detail::TypeDisplayName(typeid(T)); }
};

}  // namespace engine
