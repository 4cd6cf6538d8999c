#pragma once
#include "game/garage/BodyPaintWindow.h"

namespace game {

/// The body colours of the car on show ("Customize Paint").
class Paint : public BodyPaintWindow {
public:
    static Paint* Instance() { return s_instance.Get(); }
    void OnCreated() override { s_instance.Reset(this); }
    void OnDestroyed() override {
        if (s_instance.Get() == this) s_instance.Reset();
    }
    /// The finish also holds for the car's vinyl.
    void OnMatSwitch(const std::string& key) override;

protected:
    BodyPaintWindow* Other() const override;
    const char* WindowTitle() const override { return "Customize Paint"; }
    std::string SelectEventName() const override { return "player_change_color"; }

private:
    static inline engine::Ref<Paint> s_instance;
};

}  // namespace game
