#include "game/garage/Picture.h"

#include <map>
#include <memory>

#include "engine/core/DrawList2D.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Image.h"

namespace game {

namespace {
struct Registered {
    std::weak_ptr<engine::Texture> Source;
    uint32_t Version = 0;
    std::unique_ptr<engine::Image2D> Image;
    engine::TextureId Id = 0;
};
// Left alive at exit on purpose: the renderer may look ids up while statics are torn down.
std::map<const engine::Texture*, Registered>& Table() {
    static auto* table = new std::map<const engine::Texture*, Registered>();
    return *table;
}
}  // namespace

void ShowPicture(engine::Image* image, const engine::TexturePtr& texture) {
    if (!image) return;
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) {
        image->Sprite = {};
        return;
    }
    auto& table = Table();
    auto found = table.find(texture.get());
    if (found == table.end() || found->second.Source.expired()) {
        // Pictures made per visit (rows, icons) die with their screen; drop their copies before
        // adding one, or every menu visit keeps another set for good. Whoever shows a picture
        // keeps its texture alive meanwhile.
        for (auto it = table.begin(); it != table.end();) {
            if (it->second.Source.expired() && it->first != texture.get()) {
                if (it->second.Id) engine::TextureRegistry::Unregister(it->second.Id);
                it = table.erase(it);
            } else {
                ++it;
            }
        }
    }
    Registered& r = table[texture.get()];
    // A texture freed and another allocated at the same address must not show the old pixels.
    if (r.Source.expired() || r.Source.lock() != texture || !r.Image) {
        if (r.Id) engine::TextureRegistry::Unregister(r.Id);
        r = Registered{};
        r.Source = texture;
        r.Image = std::make_unique<engine::Image2D>();
        r.Id = engine::TextureRegistry::Register(r.Image.get());
        r.Version = 0;
    }
    if (r.Version != texture->Version()) {
        r.Image->Width = texture->Width();
        r.Image->Height = texture->Height();
        r.Image->Rgba = texture->Pixels();
        ++r.Image->Version;
        r.Version = texture->Version();
    }
    image->Sprite.Texture = r.Id;
    image->Sprite.UvRect = {0, 0, 1, 1};
    image->Sprite.PixelSize = {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
}

}  // namespace game

namespace game {

void UiPicture::OnStart() { ShowPicture(Node()->GetComponent<engine::Image>(), Picture); }

}  // namespace game
