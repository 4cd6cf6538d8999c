// A garage-list sized UI: a scroll view of rows (image, label, button) over a full-screen panel.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

struct Menu {
    std::unique_ptr<Engine> engine;
    // Declared after the engine, so it is destroyed first; it was built with the engine's raw
    // pointer and must not outlive it.
    std::unique_ptr<UiSystem> ui;

    explicit Menu(int rows) {
        Log::SetEcho(false);
        engine = std::make_unique<Engine>();
        ui = std::make_unique<UiSystem>(engine.get());
        ui->SetScreenSize(1920, 1080);
        auto* canvas = SceneNode::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto* back = RectTransform::Create("Back", canvas);
        back->Stretch();
        back->Node()->AddComponent<Image>();
        auto* view = RectTransform::Create("View", back->Node());
        view->SizeDelta = {800, 900};
        view->Node()->AddComponent<Image>();
        auto* scroll = view->Node()->AddComponent<ScrollRect>();
        auto* content = RectTransform::Create("Content", view->Node());
        // Both anchors sit on the parent's y = 1 edge and span its full width, so a zero SizeDelta
        // x means as wide as the view. The pivot is on that same edge, which keeps it fixed while
        // the height changes.
        content->AnchorMin = {0, 1};
        content->AnchorMax = {1, 1};
        content->Pivot = {0.5f, 1};
        content->SizeDelta = {0, 0};
        auto* vlg = content->Node()->AddComponent<VerticalLayoutGroup>();
        vlg->Spacing = 8;
        // Rows of 80 with gaps of 8 add up to 20 * 80 + 19 * 8 = 1752 for 20 rows and 8792 for
        // 100, both taller than the 900 view.
        vlg->FitContentHeight = true;
        scroll->Content = content;
        for (int i = 0; i < rows; ++i) {
            auto* row = RectTransform::Create("Row" + std::to_string(i), content->Node());
            row->Node()->AddComponent<LayoutElement>()->PreferredHeight = 80;
            row->Node()->AddComponent<Image>();
            row->Node()->AddComponent<Button>();
            auto* label = RectTransform::Create("Label", row->Node());
            label->Stretch();
            auto* text = label->Node()->AddComponent<Text>();
            text->Content = "Car " + std::to_string(i) + " <color=#ffcc00>$" + std::to_string(1000 * i) + "</color>";
            text->FontSize = 32;
        }
        // Runs in the constructor, before any timed loop, so the one-time glyph cost stays out of
        // the results. The list itself is thrown away.
        DrawList2D warm;
        ui->BuildDrawList(warm);  // bakes the glyphs once
    }
};

// The menu is built once outside the loop and nothing changes between passes, so this times
// repeated layout of an unchanged tree.
void BM_UiLayout(benchmark::State& state) {
    Menu m(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        m.ui->Layout();
        benchmark::DoNotOptimize(m.ui->Items().data());
    }
    // Read after the loop, from the last pass, so it adds nothing to the timing.
    state.counters["nodes"] = static_cast<double>(m.ui->Items().size());
}
BENCHMARK(BM_UiLayout)->Arg(20)->Arg(100);

void BM_UiBuildDrawList(benchmark::State& state) {
    Menu m(static_cast<int>(state.range(0)));
    DrawList2D list;
    for (auto _ : state) {
        // The one list is reused across passes, and emptying it is part of the measured time.
        list.Clear();
        m.ui->BuildDrawList(list);
        benchmark::DoNotOptimize(list.Vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(list.Vertices.size());
}
BENCHMARK(BM_UiBuildDrawList)->Arg(20)->Arg(100);

void BM_UiPointerMove(benchmark::State& state) {
    Menu m(static_cast<int>(state.range(0)));
    float x = 900;
    for (auto _ : state) {
        // Steps x from 900 up to 1001, then back to 900, so no two consecutive moves carry the
        // same position.
        x = x > 1000 ? 900 : x + 1;
        m.ui->FeedPointer(MousePointerId, {x, 300}, PointerPhase::Move);
    }
}
BENCHMARK(BM_UiPointerMove)->Arg(20)->Arg(100);

}  // namespace
