/*
 * Turns the active canvas trees into one draw-ordered list of items, then hit-tests, dispatches
 * input and draws from that list. Layout rebuilds the list together with two shared arrays of
 * graphics and selectables, which items address by index range, so the three must be filled and
 * cleared together. Pointer, scroll and drawing calls run Layout before reading them. Drawing
 * walks the list forwards and hit testing backwards, so the topmost graphic wins. Between calls a
 * pointer's press, drag and hover nodes are kept as Refs and looked up again before an event is
 * sent, because handlers may destroy nodes.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawListBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/PointerEventReceiver.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

// The system constructed last; the destructor clears it only while it still points at the object
// being destroyed.
UiSystem* UiSystem::s_instance = nullptr;

namespace {

// Takes the first enabled match in component order, so a disabled one does not hide a later
// enabled one. The node must not be null.
template <class T>
T* EnabledComponent(const SceneNode* n) {
    for (T* c : n->GetComponents<T>())
        if (c->Enabled()) return c;
    return nullptr;
}

/// Active, enabled pointer handlers on a node.
std::vector<PointerHandler*> HandlersOn(SceneNode* n) {
    // Returned as a separate list, so Send does not iterate the node's own component list while
    // handlers run. A null, dead or inactive node gives an empty list, which lets callers pass one
    // without checking.
    std::vector<PointerHandler*> out;
    if (!n || !n->IsAlive() || !n->ActiveInHierarchy()) return out;
    for (auto& c : n->Components())
        if (c->IsAlive() && c->Enabled())
            if (auto* h = c->As<PointerHandler>()) out.push_back(h);
    return out;
}

// Finds the nearest node, starting with `from` itself, that has at least one handler accepted by
// pred. It returns the node rather than the handler because Send delivers to every active handler
// there.
template <class Pred>
SceneNode* FindUp(SceneNode* from, Pred pred) {
    for (SceneNode* n = from; n; n = n->Parent())
        for (PointerHandler* h : HandlersOn(n))
            if (pred(*h)) return n;
    return nullptr;
}

void Send(SceneNode* n, void (PointerHandler::*fn)(const PointerEventData&), const PointerEventData& e) {
    for (PointerHandler* h : HandlersOn(n)) {
        // A handler may switch off or destroy the node; the rest then get nothing.
        if (!n->IsAlive() || !n->ActiveInHierarchy()) return;
        // The list was taken before the first call, so an earlier handler may have disabled this
        // one since; the cast reaches the component state needed to check that.
        auto* c = dynamic_cast<Component*>(h);
        if (c && (!c->IsAlive() || !c->Enabled())) continue;
        (h->*fn)(e);
    }
}

/// What the layout pass needs from one node, found in a single pass over its components.
struct NodeParts {
    RectTransform* Rect = nullptr;
    VerticalLayoutGroup* Vertical = nullptr;
    ScrollRect* Scroll = nullptr;
};

// Appends to the shared arrays, so the caller must note their sizes before and after the call to
// get the node's range. `group` and `inherited` come in holding the parent's state and leave with
// this node's enabled groups combined in: `group` in component order, `inherited` in reverse.
NodeParts Gather(SceneNode* node, CanvasGroup::State& group, CanvasGroup::State& inherited,
                 std::vector<Graphic*>& graphics, std::vector<Selectable*>& selectables) {
    NodeParts p;
    // The node's enabled groups, for StateAt's order: last on the node first.
    constexpr size_t Inline = 4;
    // The first four groups stay on the stack and the vector is used only from the fifth on. Group
    // index 4 is therefore moreGroups[0].
    const CanvasGroup* groups[Inline];
    std::vector<const CanvasGroup*> moreGroups;
    size_t groupCount = 0;
    for (const auto& owned : node->Components()) {
        Component* c = owned.get();
        if (!c->IsAlive()) continue;
        // The four layout types are final and are neither graphics nor selectables, so the common
        // kinds (rectangles, graphics, widgets) are asked first.
        if (auto* rt = c->As<RectTransform>()) {
            if (!p.Rect) p.Rect = rt;
            continue;
        }
        Graphic* g = c->As<Graphic>();
        Selectable* sel = c->As<Selectable>();
        // Disabled graphics and selectables are listed as well, so readers of the ranges have to
        // check Enabled themselves.
        if (g) graphics.push_back(g);
        if (sel) selectables.push_back(sel);
        if (g || sel) continue;
        if (auto* cg = c->As<CanvasGroup>()) {
            if (c->Enabled()) {
                group = cg->Combine(group);
                if (groupCount < Inline) groups[groupCount] = cg;
                else moreGroups.push_back(cg);
                ++groupCount;
            }
        } else if (auto* vlg = c->As<VerticalLayoutGroup>()) {
            if (!p.Vertical && c->Enabled()) p.Vertical = vlg;
        } else if (auto* sr = c->As<ScrollRect>()) {
            if (!p.Scroll && c->Enabled()) p.Scroll = sr;
        }
    }
    // Counts down with an unsigned index: the test happens before the decrement, so zero groups
    // skip the body and the last index used is 0.
    for (size_t i = groupCount; i-- > 0;)
        inherited = (i < Inline ? groups[i] : moreGroups[i - Inline])->Combine(inherited);
    return p;
}

}  // namespace

// With a null engine the system is not registered as a module, and the destructor then has nothing
// to remove.
UiSystem::UiSystem(Engine* engine, int order) : _engine(engine) {
    s_instance = this;
    if (_engine) _engine->AddModule(this, order);
}

UiSystem::~UiSystem() {
    // The engine may already be gone (or replaced) when the UI goes.
    if (_engine && Engine::Instance() == _engine) _engine->RemoveModule(this);
    if (s_instance == this) s_instance = nullptr;
}

void UiSystem::SetScreenSize(int width, int height) {
    // Sizes below 1 become 1 pixel, so this never stores an empty screen for the canvas scale and
    // size calculations.
    _screen = {static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
}

namespace {
// The canvas that roots a layout tree: the node's first live enabled canvas, its node and every
// ancestor alive and active, no live enabled canvas above it (an inner one is a plain widget of
// the outer tree). Fills the node's place in the tree, outermost first, for the walk order.
bool IsLiveCanvas(const Component& comp) { return comp.IsAlive() && comp.Enabled() && comp.As<Canvas>(); }

// Only the first live enabled canvas of a node counts. A second one on the same node is not a
// root, which is what keeps the places in Layout unique.
bool FirstCanvasOf(const SceneNode* n, const Canvas* c) {
    for (const auto& comp : n->Components())
        if (IsLiveCanvas(*comp)) return comp.get() == c;
    return false;
}

bool IsLayoutRoot(const Canvas* c, const std::vector<Scene*>& scenes, std::vector<int>& place) {
    if (!c->IsAlive() || !c->Enabled()) return false;
    const SceneNode* node = c->Node();
    if (!node || !FirstCanvasOf(node, c)) return false;
    // Filled from the node upwards and reversed at the end. The second child of the first root in
    // the first scene pushes 1, 0, 0 and ends as {0, 0, 1}. Compared element by element, such
    // lists sort in the order of a depth-first walk. After a false return the contents are
    // leftovers and must not be used.
    place.clear();
    for (const SceneNode* n = node; n; n = n->Parent()) {
        if (!n->IsAlive() || !n->ActiveSelf()) return false;
        if (n != node) {
            for (const auto& comp : n->Components())
                if (IsLiveCanvas(*comp)) return false;
        }
        if (const SceneNode* p = n->Parent()) {
            int i = 0;
            while (p->GetChild(static_cast<size_t>(i)) != n) ++i;
            place.push_back(i);
        } else {
            Scene* scene = n->GetScene();
            auto it = std::find(scenes.begin(), scenes.end(), scene);
            if (it == scenes.end()) return false;
            place.push_back(scene->RootIndex(n));
            place.push_back(static_cast<int>(it - scenes.begin()));
        }
    }
    std::reverse(place.begin(), place.end());
    return true;
}
}  // namespace

void UiSystem::Layout() {
    _items.clear();
    _graphics.clear();
    _selectables.clear();
    // Registered canvases in the order a walk of the live scenes meets them, then by sort order.
    // The lists live on between frames so that a frame's layout allocates nothing.
    size_t rootCount = 0;
    if (Engine* engine = Engine::Instance()) {
        const std::vector<Scene*> scenes = engine->LiveScenes();
        for (Canvas* c : Canvas::All()) {
            // The slot is filled before the canvas is accepted; a rejected canvas leaves rootCount
            // alone, so the next one reuses the slot. _roots never shrinks here, so entries from
            // rootCount on are stale and must stay out of the sort and the copy below.
            if (rootCount == _roots.size()) _roots.emplace_back();
            if (IsLayoutRoot(c, scenes, _roots[rootCount].Place)) _roots[rootCount++].Root = c;
        }
    }
    // Places are unique (one root canvas per node), so the order does not depend on the sort.
    std::sort(_roots.begin(), _roots.begin() + static_cast<std::ptrdiff_t>(rootCount),
              [](const RootPlace& a, const RootPlace& b) { return a.Place < b.Place; });
    std::vector<Canvas*>& canvases = _canvasOrder;
    canvases.clear();
    for (size_t i = 0; i < rootCount; ++i) canvases.push_back(_roots[i].Root);
    // Must be stable: canvases with equal SortOrder keep their walk order. A(1), B(0), C(1)
    // becomes B, A, C, so C draws on top.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->SortOrder < b->SortOrder; });

    for (Canvas* canvas : canvases) {
        SceneNode* node = canvas->Node();
        float s = canvas->ScaleFactorFor(_screen);
        canvas->SetScaleFactor(s);
        UiItem item;
        item.Node = node;
        item.Root = canvas;
        item.Scale = s;
        // Groups above the canvas enter only Inherited. Group starts from its default, so they do
        // not fade the canvas or block its raycasts.
        item.Inherited = CanvasGroup::StateAt(node->Parent());
        item.FirstGraphic = static_cast<uint32_t>(_graphics.size());
        item.FirstSelectable = static_cast<uint32_t>(_selectables.size());
        NodeParts parts = Gather(node, item.Group, item.Inherited, _graphics, _selectables);
        item.GraphicCount = static_cast<uint32_t>(_graphics.size()) - item.FirstGraphic;
        item.SelectableCount = static_cast<uint32_t>(_selectables.size()) - item.FirstSelectable;
        RectTransform* rt = parts.Rect;
        if (canvas->RenderMode == Canvas::Mode::ScreenSpaceOverlay) {
            // The canvas covers the screen in its own units, and the matrix flips y. On a
            // 1920x1080 screen with s = 2 the rectangle is 960x540, and its top-right corner (960,
            // 540) maps to pixel (1920, 1080 - 1080) = (1920, 0).
            item.Rect = {0, 0, _screen.x / s, _screen.y / s};
            item.ToScreen = Mat3(1.0f);
            item.ToScreen[0] = {s, 0, 0};
            item.ToScreen[1] = {0, -s, 0};
            item.ToScreen[2] = {0, _screen.y, 1};
        } else {
            // Without a projection or a projected point the canvas adds no item and its children
            // are not visited. Graphics already gathered for it stay in the array, but no item's
            // range covers them.
            if (!canvas->WorldToScreen) continue;
            auto p = canvas->WorldToScreen(node->Position());
            if (!p) continue;  // behind the camera
            Vec2 size = rt ? rt->SizeDelta : canvas->WorldSize;
            Vec2 pivot = rt ? rt->Pivot : Vec2(0.5f);
            item.Rect = {0, 0, size.x, size.y};
            item.ToScreen = Mat3(1.0f);
            item.ToScreen[0] = {s, 0, 0};
            item.ToScreen[1] = {0, -s, 0};
            // Offsets the origin so that the pivot lands on the projected point. With p = (400,
            // 300), size 200x100, a centred pivot and s = 2, the origin is (200, 400), and the
            // pivot at (100, 50) maps back to (400, 300).
            item.ToScreen[2] = {p->x - pivot.x * size.x * s, p->y + pivot.y * size.y * s, 1};
        }
        if (rt) rt->SetComputed(item.Rect, item.ToScreen);
        _items.push_back(item);
        // Has to run before the children are visited, so their rectangles are computed from what
        // the group has set in this pass.
        if (parts.Vertical) parts.Vertical->Apply();
        for (size_t i = 0; i < node->ChildCount(); ++i) LayoutNode(node->GetChild(i), item, parts.Scroll);
    }
}

// Pushes the node before its children, which gives the draw order. `parent` is the caller's local
// copy, not an element of _items, because push_back may move the elements during the recursion.
void UiSystem::LayoutNode(SceneNode* node, const UiItem& parent, ScrollRect* parentScroll) {
    if (!node->IsAlive() || !node->ActiveSelf()) return;
    // Starting from the parent's item passes down canvas, scale, groups and clip. A node without a
    // RectTransform also keeps the parent's rectangle and transform, so its children are laid out
    // against those.
    UiItem item = parent;
    item.Node = node;
    item.Depth = parent.Depth + 1;
    item.FirstGraphic = static_cast<uint32_t>(_graphics.size());
    item.FirstSelectable = static_cast<uint32_t>(_selectables.size());
    NodeParts parts = Gather(node, item.Group, item.Inherited, _graphics, _selectables);
    item.GraphicCount = static_cast<uint32_t>(_graphics.size()) - item.FirstGraphic;
    item.SelectableCount = static_cast<uint32_t>(_selectables.size()) - item.FirstSelectable;
    if (RectTransform* rt = parts.Rect) {
        // Picks the SizeDelta that, added to the anchored share of the parent, gives the preferred
        // height. With 300 preferred, anchors 0 to 1 and a parent 200 high, it becomes 100. This
        // has to happen before ComputeRect reads it.
        if (parts.Vertical && parts.Vertical->FitContentHeight)
            rt->SizeDelta.y =
                parts.Vertical->PreferredHeight() - (rt->AnchorMax.y - rt->AnchorMin.y) * parent.Rect.Height;
        UiRect rect = rt->ComputeRect(parent.Rect);
        // Applies only when the scroll rect sits on the direct parent and names this node as its
        // Content. The transform below is built from the clamped rectangle.
        if (parentScroll && parentScroll->Content == rt) rect = parentScroll->ClampContent(parent.Rect, rect);
        item.Rect = rect;
        item.ToScreen = rt->ComputeToScreen(parent.ToScreen, rect);
        rt->SetComputed(item.Rect, item.ToScreen);
    }
    _items.push_back(item);

    if (parts.Vertical) parts.Vertical->Apply();
    // Done once this node's rectangle is set but before its children are visited, so changes a
    // slider makes to child rectangles show in the same pass.
    for (uint32_t i = 0; i < item.SelectableCount; ++i)
        if (auto* slider = _selectables[item.FirstSelectable + i]->As<Slider>(); slider && slider->Enabled())
            slider->UpdateVisuals();
    // The item is already in the list, so the scroll node itself keeps its parent's clip and only
    // descendants get the new one. Nested views intersect. A rotated view clips to its
    // axis-aligned bounds, not to its exact shape.
    if (parts.Scroll && parts.Scroll->ClipContent) {
        UiRect view = ui::Bounds(item.ToScreen, item.Rect);
        item.Clip = item.Clipped ? UiRect::Intersect(item.Clip, view) : view;
        item.Clipped = true;
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) LayoutNode(node->GetChild(i), item, parts.Scroll);
}

SceneNode* UiSystem::Raycast(Vec2 p) {
    Layout();
    return HitTest(p);
}

// Reads the lists as the last Layout left them, so callers lay out first. An item whose groups do
// not block raycasts is passed over, and the search goes on to what lies beneath it.
SceneNode* UiSystem::HitTest(Vec2 p) const {
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        if (!it->Group.BlocksRaycasts) continue;
        SceneNode* n = it->Node;
        if (!n->IsAlive()) continue;
        for (uint32_t i = 0; i < it->GraphicCount; ++i) {
            Graphic* g = _graphics[it->FirstGraphic + i];
            if (g->IsAlive() && g->Enabled() && g->RaycastTarget && g->HitTest(*it, p)) return n;
        }
    }
    return nullptr;
}

// Returns the pixel where a press would reach the named widget. Several nodes may match the name;
// one that is disabled, faded out, clipped or covered is skipped and the next is tried.
std::optional<Vec2> UiSystem::FindButtonCentre(std::string_view nameOrPath) {
    if (!_enabled) return std::nullopt;  // nothing would receive the press
    Layout();
    for (const UiItem& item : _items) {
        SceneNode* n = item.Node;
        if (!n->IsAlive() || (n->Name != nameOrPath && n->Path() != nameOrPath)) continue;
        auto* widget = EnabledComponent<Selectable>(n);
        if (!widget || !widget->IsInteractable()) continue;
        if (item.Group.Alpha <= 0 || !item.Group.BlocksRaycasts) continue;
        Vec2 centre = ui::Apply(item.ToScreen, item.Rect.Center());
        if (item.Clipped && !item.Clip.Contains(centre)) {
            // Scrolled out of its list: bring it to the middle of the view, as a player would
            // scroll to it, and look again.
            if (!_scrolledForClick && ScrollIntoView(n, centre)) {
                // The flag limits this to one scroll: if the centre is still clipped, the nested
                // call moves on instead of recursing again. That call also rebuilds _items, which
                // this loop is iterating, so its result must be returned at once.
                _scrolledForClick = true;
                auto found = FindButtonCentre(nameOrPath);
                _scrolledForClick = false;
                return found;
            }
            continue;
        }
        // A hit on a descendant such as a label counts, since the press looks upwards for its
        // handler. Anything else on top rules this match out.
        SceneNode* hit = HitTest(centre);
        if (hit && hit->IsChildOf(n)) return centre;
    }
    return std::nullopt;
}

// Moves the content of the nearest usable scroll rect above the node. Only AnchoredPosition
// changes here; the next Layout applies the content clamp, so near the ends of a list the node may
// stop short of the middle.
bool UiSystem::ScrollIntoView(SceneNode* node, Vec2 screenCentre) {
    for (SceneNode* p = node->Parent(); p; p = p->Parent()) {
        auto* scroll = EnabledComponent<ScrollRect>(p);
        auto* view = p->GetComponent<RectTransform>();
        if (!scroll || !view || !view->HasLayout() || !scroll->Content) continue;
        // Both points are converted to the view's layout space, so the difference is in the units
        // of AnchoredPosition. A node centre at y = -50 in a view centred at y = 100 gives d.y =
        // 150, moving the content up by 150.
        Vec2 d = view->ScreenToLayout(view->ScreenRect().Center()) - view->ScreenToLayout(screenCentre);
        if (!std::isfinite(d.x) || !std::isfinite(d.y)) return false;
        if (scroll->Vertical) scroll->Content->AnchoredPosition.y += d.y;
        if (scroll->Horizontal) scroll->Content->AnchoredPosition.x += d.x;
        return true;
    }
    return false;
}

bool UiSystem::IsPointerOverUI(Vec2 screenPos) { return Raycast(screenPos) != nullptr; }

void UiSystem::SetSelected(Selectable* s) {
    Selectable* old = _selected.Get();
    if (old == s) return;
    // Stored before either callback, so OnDeselect already sees the new selection. If OnDeselect
    // selects something else, the check below drops the outdated OnSelect.
    _selected.Reset(s);
    _caretClock = 0;
    if (old) old->OnDeselect();
    if (s && _selected == s) s->OnSelect();
}

void UiSystem::UpdateHover(PointerState& st, SceneNode* hit, PointerEventData& e) {
    // Holds the hit node and each ancestor with active handlers, innermost first. Moving from
    // button A to button B in the same panel changes {A, panel} to {B, panel}: A gets an exit, B
    // an enter and the panel nothing. A null hit gives an empty chain, so everything hovered is
    // left.
    std::vector<Ref<SceneNode>> chain;
    for (SceneNode* n = hit; n; n = n->Parent())
        if (!HandlersOn(n).empty()) chain.emplace_back(n);
    auto contains = [](const std::vector<Ref<SceneNode>>& v, SceneNode* n) {
        return std::any_of(v.begin(), v.end(), [&](const Ref<SceneNode>& r) { return r.Get() == n; });
    };
    auto old = std::move(st.Hover);
    st.Hover = chain;
    for (auto& r : old)
        if (SceneNode* n = r.Get(); n && !contains(chain, n)) Send(n, &PointerHandler::OnPointerExit, e);
    // Walked backwards so that outer nodes are entered before inner ones; exits above run from the
    // inside out.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (SceneNode* n = it->Get(); n && !contains(old, n)) Send(n, &PointerHandler::OnPointerEnter, e);
}

// Sends up, then click, then end of drag, and only afterwards resets the state. A click needs the
// pointer to be released over the pressed node or something below it.
void UiSystem::ReleasePress(PointerState& st, SceneNode* hit, PointerEventData& e, bool allowClick) {
    SceneNode* press = st.Press.Get();
    if (press) {
        Send(press, &PointerHandler::OnPointerUp, e);
        if (allowClick && st.EligibleForClick && hit && hit->IsChildOf(press))
            Send(press, &PointerHandler::OnPointerClick, e);
    }
    if (st.Dragging)
        if (SceneNode* d = st.DragNode.Get()) Send(d, &PointerHandler::OnEndDrag, e);
    st.Down = false;
    st.Press.Reset();
    st.DragNode.Reset();
    st.Dragging = false;
    st.EligibleForClick = false;
}

void UiSystem::FeedPointer(int id, Vec2 pos, PointerPhase phase) {
    if (!_enabled) return;
    Layout();
    PointerState& st = _pointers[id];
    SceneNode* hit = HitTest(pos);
    PointerEventData e;
    e.PointerId = id;
    e.Position = pos;
    // The first sample of a pointer has no previous position, so its delta is zero rather than a
    // jump from the origin.
    e.Delta = st.Known ? pos - st.Last : Vec2(0);
    e.Hovered.Reset(hit);
    e.PressPosition = st.PressPosition;
    e.PressTarget = st.Press;
    e.Dragging = st.Dragging;
    st.Known = true;
    st.Last = pos;
    UpdateHover(st, hit, e);

    switch (phase) {
        case PointerPhase::Down: {
            if (st.Down) ReleasePress(st, hit, e, false);  // a lost up: no click for it
            st.Down = true;
            st.PressPosition = e.PressPosition = pos;
            st.EligibleForClick = true;
            // Press and drag targets are looked up separately and may differ: for a button inside
            // a scrolling list, the button takes the press while the list is kept as the drag
            // node.
            st.Press.Reset(FindUp(hit, [](PointerHandler&) { return true; }));
            st.DragNode.Reset(FindUp(hit, [](PointerHandler& h) { return h.WantsDrag(); }));
            e.PressTarget = st.Press;
            Selectable* sel = nullptr;
            if (SceneNode* press = st.Press.Get()) {
                Send(press, &PointerHandler::OnPointerDown, e);
                if (press->IsAlive())
                    if (auto* s = EnabledComponent<Selectable>(press); s && s->IsInteractable()) sel = s;
            }
            // Pressing anything that is not an interactable selectable passes null, which clears
            // the selection and so takes the focus from an input field.
            SetSelected(sel);
            break;
        }
        case PointerPhase::Move: {
            SceneNode* drag = st.DragNode.Get();
            if (!st.Down || !drag) break;
            // Movement is measured from the press position, not from the last sample, so slow
            // movement adds up until it reaches the threshold.
            if (!st.Dragging && glm::length(pos - st.PressPosition) >= DragThreshold) {
                st.Dragging = e.Dragging = true;
                Send(drag, &PointerHandler::OnBeginDrag, e);
                // The drag takes over from a different pressed widget: it is released without a click.
                if (SceneNode* press = st.Press.Get(); press && press != drag) {
                    Send(press, &PointerHandler::OnPointerUp, e);
                    st.Press.Reset();
                }
                // A widget that is both pressed and dragged keeps its chance of a click if
                // released over itself; in the other cases starting a drag rules the click out.
                if (st.Press.Get() != drag) st.EligibleForClick = false;
            }
            // The move that starts the drag also sends its first OnDrag. The node is looked up
            // again because OnBeginDrag may have destroyed it.
            if (st.Dragging)
                if (SceneNode* d = st.DragNode.Get()) Send(d, &PointerHandler::OnDrag, e);
            break;
        }
        case PointerPhase::Up: {
            ReleasePress(st, hit, e, true);
            // The mouse keeps its entry because it still hovers after the button is released. For
            // other pointers the erase comes last, since `st` refers to the map element.
            if (id != MousePointerId) {
                // A lifted finger is nowhere: it leaves whatever it was over.
                UpdateHover(st, nullptr, e);
                _pointers.erase(id);
            }
            break;
        }
    }
}

void UiSystem::FeedScroll(Vec2 pos, float notches) {
    if (!_enabled || notches == 0) return;
    Layout();
    SceneNode* hit = HitTest(pos);
    // The event goes to the nearest node that wants scrolling, which may be far above the hit,
    // while Hovered still names the hit itself.
    SceneNode* target = FindUp(hit, [](PointerHandler& h) { return h.WantsScroll(); });
    if (!target) return;
    PointerEventData e;
    e.Position = pos;
    e.Hovered.Reset(hit);
    e.ScrollDelta = notches;
    Send(target, &PointerHandler::OnScroll, e);
}

// Being selected is not enough: text and keys reach a field only while it also reports focus.
InputField* UiSystem::FocusedField() const {
    auto* field = dynamic_cast<InputField*>(_selected.Get());
    return field && field->IsFocused() ? field : nullptr;
}

void UiSystem::FeedText(std::string_view utf8) {
    if (!_enabled) return;
    if (InputField* f = FocusedField()) {
        f->InsertText(utf8);
        _caretClock = 0;
    }
}

void UiSystem::FeedKey(UiKey key) {
    if (!_enabled) return;
    if (InputField* f = FocusedField()) {
        f->ProcessKey(key);
        _caretClock = 0;
    }
}

void UiSystem::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (enabled) return;
    // Nothing stays held or hovered while input is off; the game gets no click out of it.
    auto pointers = std::move(_pointers);
    // A moved-from map has unspecified contents, so it is cleared explicitly. Handlers called
    // below then find no pointer state left in _pointers.
    _pointers.clear();
    for (auto& [id, st] : pointers) {
        PointerEventData e;
        e.PointerId = id;
        e.Position = st.Last;
        ReleasePress(st, nullptr, e, false);
        UpdateHover(st, nullptr, e);
    }
}

void UiSystem::AfterFrame() {
    Layout();
    // Unscaled time keeps the caret blinking and tints fading while game time is slowed or
    // stopped.
    float dt = Time::UnscaledDeltaTime();
    _caretClock += dt;
    for (const UiItem& item : _items) {
        if (!item.Node->IsAlive()) continue;
        // Uses Inherited rather than Group, so a group above the canvas can make its widgets look
        // disabled.
        for (uint32_t i = 0; i < item.SelectableCount; ++i)
            if (Selectable* s = _selectables[item.FirstSelectable + i]; s->IsAlive() && s->Enabled())
                s->UpdateVisualState(item.Inherited.Interactable);
        for (uint32_t i = 0; i < item.GraphicCount; ++i)
            if (Graphic* g = _graphics[item.FirstGraphic + i]; g->IsAlive()) g->AdvanceTint(dt);
    }
}

// The lists hold raw pointers into scenes, so they are emptied at once and refilled by the next
// Layout. Presses and hovers are dropped without sending up or exit events.
void UiSystem::SceneUnloading(Scene&) {
    _pointers.clear();
    _items.clear();
    _graphics.clear();
    _selectables.clear();
}

void UiSystem::EmitCaret(DrawListBuilder& out, const UiItem& item, InputField& field) {
    // Blinks at about 1 Hz in real time; typing shows it at once.
    if (std::fmod(_caretClock, 1.0f) >= 0.5f) return;
    auto* text = field.TextComponent.Get();
    Vec2 bottom;
    float height = 0;
    if (!text || !text->CaretAt(item, field.CaretPosition(), bottom, height)) return;
    // Two pixels wide at any scale: at 4 pixels per unit the width is 0.5 units. A scale of zero
    // or less is replaced by 1 to avoid dividing by it.
    float width = 2.0f / (item.Scale > 0 ? item.Scale : 1.0f);
    Color c = text->FinalColor(item.Group.Alpha);
    out.AddRect(0, item.ToScreen, {bottom.x, bottom.y, width, height}, {0, 0, 1, 1}, c);
}

void UiSystem::BuildDrawList(DrawList2D& out) {
    Layout();
    // Every label bakes its glyphs first, so no atlas grows while triangles are being emitted.
    for (const UiItem& item : _items) {
        // Uses the same alpha test as the drawing loop below, so each enabled label drawn there
        // has been prepared here.
        if (item.Group.Alpha <= 0) continue;
        for (uint32_t i = 0; i < item.GraphicCount; ++i)
            if (auto* t = _graphics[item.FirstGraphic + i]->As<Text>(); t && t->IsAlive() && t->Enabled())
                t->Prepare(item);
    }
    DrawListBuilder b(out);
    InputField* field = FocusedField();
    SceneNode* caretNode = field && field->TextComponent ? field->TextComponent->Node() : nullptr;
    for (const UiItem& item : _items) {
        if (item.Group.Alpha <= 0) continue;
        b.SetClip(item.Clipped, item.Clip);
        for (uint32_t i = 0; i < item.GraphicCount; ++i)
            if (Graphic* g = _graphics[item.FirstGraphic + i]; g->IsAlive() && g->Enabled()) g->Populate(b, item);
        // The caret follows its label's own graphics, so it draws over the text and under the same
        // clip. With no focused field caretNode is null and matches no item, so `field` is not
        // dereferenced.
        if (item.Node == caretNode) EmitCaret(b, item, *field);
    }
}

}  // namespace engine
