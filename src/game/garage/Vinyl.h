#pragma once
#include "game/garage/BodyPaintWindow.h"

namespace game {

/// Body patterns of the car on show ("Customize Vinyl"): a vinyl replaces the paint and takes the
/// car's paint finish.
class Vinyl : public BodyPaintWindow {
public:
    static Vinyl* Instance() { return s_instance.Get(); }
    void OnCreated() override { s_instance.Reset(this); }
    void OnDestroyed() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }
    /// Re-dresses the car only while the vinyl on preview is the chosen one.
    void OnMatSwitch(const std::string& key) override;

protected:
    BodyPaintWindow* Other() const override;
    const char* WindowTitle() const override { return "Customize Vinyl"; }

private:
    static inline engine::Ref<Vinyl> s_instance;
};

}  // namespace game
