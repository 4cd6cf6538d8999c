/*
 * Builds a UI system on top of the test engine and gives tests short ways to place widgets and
 * send pointer events. SetUp starts the base fixture first because the UI system is constructed
 * from its engine, and TearDown goes in the reverse order. Widgets are meant to hang below the
 * node that Root returns, and the pointer helpers feed the UI system directly instead of going
 * through an input module.
 */
#pragma once
#include <memory>

#include "engine/scene/SceneNode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace uitest {

/// A headless engine with a UiSystem and one overlay canvas at 1920x1080 (scale 1).
class UiFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ui = std::make_unique<engine::UiSystem>(engine.get());
        ui->SetScreenSize(1920, 1080);
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        // The UI system was built from the engine's raw pointer, so it goes before the base
        // fixture takes the engine down.
        ui.reset();
        EngineFixture::TearDown();
    }

    engine::Canvas* MakeCanvas(const std::string& name, int sortOrder) {
        auto* node = engine::SceneNode::Create(name);
        auto* c = node->AddComponent<engine::Canvas>();
        c->SortOrder = sortOrder;
        return c;
    }
    /// A widget at a fixed size anchored at a point of its parent.
    engine::RectTransform* Widget(const std::string& name, engine::SceneNode* parent, engine::Vec2 anchor,
                                  engine::Vec2 pos, engine::Vec2 size) {
        auto* rt = engine::RectTransform::Create(name, parent);
        // With both anchors on one point nothing stretches with the parent, so SizeDelta is the
        // full size of the widget.
        rt->AnchorMin = rt->AnchorMax = anchor;
        rt->AnchoredPosition = pos;
        rt->SizeDelta = size;
        return rt;
    }
    /// A widget with an image, centred on the screen point (pixels, top-left origin) at scale 1.
    engine::Image* ImageAt(const std::string& name, engine::SceneNode* parent, engine::Vec2 screenCentre,
                           engine::Vec2 size) {
        // Anchored positions count upwards from the bottom-left corner, so y is flipped against
        // the 1080 set in SetUp: the screen point (300, 200) becomes (300, 880). This holds only
        // under a parent that covers the whole screen, such as Root.
        auto* rt = Widget(name, parent, {0, 0}, {screenCentre.x, 1080 - screenCentre.y}, size);
        return rt->Node()->AddComponent<engine::Image>();
    }
    engine::SceneNode* Root() { return canvas->Node(); }
    void Press(engine::Vec2 p, int id = engine::MousePointerId) { ui->FeedPointer(id, p, engine::PointerPhase::Down); }
    void Move(engine::Vec2 p, int id = engine::MousePointerId) { ui->FeedPointer(id, p, engine::PointerPhase::Move); }
    void Release(engine::Vec2 p, int id = engine::MousePointerId) { ui->FeedPointer(id, p, engine::PointerPhase::Up); }
    void Click(engine::Vec2 p, int id = engine::MousePointerId) {
        Press(p, id);
        Release(p, id);
    }

    std::unique_ptr<engine::UiSystem> ui;
    engine::Canvas* canvas = nullptr;
};

inline void ExpectRect(const engine::UiRect& r, float x, float y, float w, float h, float tol = 1e-3f) {
    EXPECT_NEAR(r.X, x, tol);
    EXPECT_NEAR(r.Y, y, tol);
    EXPECT_NEAR(r.Width, w, tol);
    EXPECT_NEAR(r.Height, h, tol);
}

}  // namespace uitest
