/*
 * Runs the menu's window switching and its one-time review request, then the garage camera and the
 * car stand that go with it. MakeMenu builds one canvas per window, adds the menu and its
 * listeners, and ticks once so the menu starts with its canvases in place. Both window events
 * write into one list, `opened`, which lets a test compare the order in which they fired. Names
 * change within the OpenWindow call, while fades and camera flights need frames, so tests run time
 * forward before they look at alpha or position.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "../garage/GarageFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Camera.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "game/garage/AutoPark.h"
#include "game/garage/GarageCamera.h"
#include "game/menu/Menu.h"
#include "game/menu/ReviewRequest.h"
#include "platform/ReviewService.h"

using namespace game;
using engine::SceneNode;

class MenuTest : public GarageFixture {
protected:
    // The review service is shared by the whole process, so a failure mode left on by one test
    // would reach the next. The 0.1 s delay lets a request finish well within the one second the
    // review test waits.
    void SetUp() override {
        GarageFixture::SetUp();
        ReviewRequest::Service().SetFailRequests(false);
        ReviewRequest::Service().SetDelaySeconds(0.1f);
    }
    // A menu with a canvas for each window but those in `missing`.
    Menu* MakeMenu(std::vector<std::string> missing = {}) {
        for (int i = 0; i < Menu::WindowCount; ++i) {
            auto w = static_cast<Menu::Window>(i);
            // `missing` holds window names, whereas the node created below gets the canvas name,
            // so a caller passes "Donate" and not the name of its canvas.
            if (std::find(missing.begin(), missing.end(), Menu::WindowName(w)) != missing.end()) continue;
            SceneNode* n = SceneNode::Create(Menu::CanvasName(w));
            n->AddComponent<engine::Canvas>();
            auto* g = n->AddComponent<engine::CanvasGroup>();
            // Each window starts hidden and lets clicks through, so a test that later finds alpha
            // 1 knows the menu raised it.
            g->Alpha = 0;
            g->BlocksRaycasts = false;
        }
        auto* menu = SceneNode::Create("Menu")->AddComponent<Menu>();
        menu->OnWindowOpened.AddListener([this](Menu::Window w) { opened.push_back(Menu::WindowName(w)); });
        // The prefix keeps custom windows apart from built-in ones in the shared list.
        menu->OnWindowOpenedCustom.AddListener([this](std::string n) { opened.push_back("custom " + n); });
        Tick();
        return menu;
    }
    // This goes through the menu's instance, so call it after MakeMenu and for a window whose
    // canvas was not left out.
    engine::CanvasGroup* Group(Menu::Window w) { return Menu::Instance()->GetCanvas(w)->Group.Get(); }
    std::vector<std::string> opened;
};

TEST_F(MenuTest, OpeningAWindowShowsItAloneAndRemembersTheLastOne) {
    Menu* menu = MakeMenu();
    EXPECT_EQ(menu->CurrentWindowName(), "Main");
    menu->OpenWindow("Garage");
    RunFor(0.5);
    EXPECT_EQ(Group(Menu::Window::Garage)->Alpha, 1);
    EXPECT_TRUE(Group(Menu::Window::Garage)->BlocksRaycasts);
    menu->OpenWindow("Settings");
    RunFor(0.5);
    EXPECT_EQ(Group(Menu::Window::Garage)->Alpha, 0);
    EXPECT_FALSE(Group(Menu::Window::Garage)->Interactable);
    EXPECT_EQ(Group(Menu::Window::Settings)->Alpha, 1);
    EXPECT_EQ(menu->PreviousWindowName(), "Garage");
    EXPECT_EQ(menu->CurrentWindowName(), "Settings");
    // The open window again: closed and reopened, and it becomes its own previous window.
    menu->OpenWindow("Settings");
    RunFor(0.5);
    EXPECT_EQ(Group(Menu::Window::Settings)->Alpha, 1);
    EXPECT_EQ(menu->PreviousWindowName(), "Settings");
    // "Main" is the current window from the start yet is not in this list, so starting up raises
    // no opened event. Opening Settings a second time does raise one.
    EXPECT_EQ(opened, (std::vector<std::string>{"Garage", "Settings", "Settings"}));
    EXPECT_EQ(menu->CurrentCanvasGroup(), Group(Menu::Window::Settings));
}

TEST_F(MenuTest, BackGoesToAMapListOrTheMainScreen) {
    struct Case {
        std::vector<std::string> path;
        std::string back;
    };
    // The windows in `path` are opened in order, so the last but one is the previous window when
    // going back. Challenges and FreeMode are returned to; Settings is not, and Customize goes to
    // Main even though Garage came before it.
    const Case cases[] = {
        {{"Challenges", "Garage"}, "Challenges"},
        {{"FreeMode", "Garage"}, "FreeMode"},
        {{"Settings", "Garage"}, "Main"},
        {{}, "Main"},  // nothing opened yet: the previous window is the main screen
        {{"Garage", "Customize"}, "Main"},
    };
    for (const auto& c : cases) {
        Menu* menu = MakeMenu();
        for (auto& w : c.path) menu->OpenWindow(w);
        menu->OpenPreviousWindow();
        EXPECT_EQ(menu->CurrentWindowName(), c.back) << (c.path.empty() ? "(none)" : c.path.front());
        // The old menu is destroyed and a frame passes before the next case, so that case begins
        // with a menu that has opened nothing.
        SceneNode::Destroy(menu->Node());
        Tick();
    }
}

TEST_F(MenuTest, UnknownNamesAndMissingCanvasesChangeNothing) {
    Menu* menu = MakeMenu({"Donate"});
    menu->OpenWindow("Garage");
    menu->OpenWindow("garage");  // names are exact
    EXPECT_EQ(engine::Log::CountContaining("Failed to parse string to enum!"), 1);
    EXPECT_EQ(menu->CurrentWindowName(), "Garage");
    menu->OpenWindow("Donate");  // no shop canvas: everything closes, the names stay
    RunFor(0.5);
    EXPECT_EQ(Group(Menu::Window::Garage)->Alpha, 0);
    EXPECT_EQ(menu->CurrentWindowName(), "Garage");
    // Neither the misspelt name nor the window without a canvas raises the event, so Garage is
    // still the single entry.
    EXPECT_EQ(opened, (std::vector<std::string>{"Garage"}));
}

TEST_F(MenuTest, CustomWindowsRunTheirActionAndTakeTheName) {
    Menu* menu = MakeMenu();
    // The action opens a built-in window from inside the outer OpenWindow call, which checks that
    // the nested call does not upset the names recorded for the custom window.
    menu->CustomCanvases["Customize Paint"] = [menu] { menu->OpenWindow("UniversalTuning"); };
    menu->OpenWindow("Garage");
    menu->OpenWindow("Customize Paint");
    EXPECT_EQ(menu->CurrentWindowName(), "Customize Paint");
    // The previous window is Garage and not UniversalTuning, although the action opened the latter
    // in between.
    EXPECT_EQ(menu->PreviousWindowName(), "Garage");
    EXPECT_EQ(menu->CurrentCanvasGroup(), nullptr);
    // The nested window's event comes before the custom one, so the action has already run when
    // listeners hear of the custom window.
    EXPECT_EQ(opened, (std::vector<std::string>{"Garage", "UniversalTuning", "custom Customize Paint"}));
}

TEST_F(MenuTest, CustomizeFromTheDriversSeatOpensTheMainScreen) {
    auto* cam = SceneNode::Create("Camera")->AddComponent<GarageCamera>();
    Menu* menu = MakeMenu();
    Tick();
    // The driver's seat is set directly, without waiting for a flight: the menu goes by the chosen
    // position, not by where the camera has got to.
    cam->SetDestination(GarageCamera::CameraPosition::Driver);
    menu->OpenWindow("Garage");
    menu->OpenWindow("Customize");
    EXPECT_EQ(menu->CurrentWindowName(), "Main");
    cam->SetDestination(GarageCamera::CameraPosition::Front);
    menu->OpenWindow("Customize");
    EXPECT_EQ(menu->CurrentWindowName(), "Customize");
}

TEST_F(MenuTest, ReviewIsAskedOnceAfterSixMinutesWhenTheAdLayerHasStarted) {
    // Within the first six minutes: not asked.
    store->SetBool("IsFirstTime", false);
    MakeMenu();
    RunFor(1);
    EXPECT_FALSE(Menu::Instance()->ReviewRequested());
    // Later, while the ad layer has not cleared "IsFirstTime": not asked either.
    Tick(1, 400);
    // The single 400 s frame above takes the clock past six minutes, 360 s, so time no longer
    // holds the request back and this flag alone does.
    store->SetBool("IsFirstTime", true);
    MakeMenu();
    RunFor(1);
    EXPECT_FALSE(store->GetBool("Showed_Review_Request", false));
    EXPECT_FALSE(Menu::Instance()->ReviewRequested());

    store->SetBool("IsFirstTime", false);
    ReviewRequest::Service().SetFailRequests(true);  // a failed request stores nothing
    MakeMenu();
    RunFor(1);
    EXPECT_FALSE(store->GetBool("Showed_Review_Request", false));

    ReviewRequest::Service().SetFailRequests(false);
    // The launch count belongs to the shared service and may not start at zero, so the checks
    // compare against this reading.
    int before = ReviewRequest::Service().LaunchCount();
    // The failed attempt stored nothing, so a new menu may ask again, and this time the request
    // succeeds and is remembered.
    Menu* menu = MakeMenu();
    RunFor(1);
    EXPECT_TRUE(store->GetBool("Showed_Review_Request", false));
    EXPECT_TRUE(menu->ReviewRequested());
    EXPECT_EQ(ReviewRequest::Service().LaunchCount(), before + 1);
    // Another menu finds the stored flag and does not ask, so the count stays at one above the
    // reading.
    MakeMenu();
    RunFor(1);
    EXPECT_EQ(ReviewRequest::Service().LaunchCount(), before + 1);
}

TEST_F(MenuTest, CameraFliesToTheWindowsSpotAndBreathesItsZoom) {
    Menu* menu = MakeMenu();
    SceneNode* spot = SceneNode::Create("Front Spot");
    spot->SetPosition({4, 2, -6});
    auto* node = SceneNode::Create("Camera");
    auto* lens = node->AddComponent<engine::Camera>();
    lens->FieldOfView = 42;
    auto* cam = node->AddComponent<GarageCamera>();
    cam->_cameraPosReferences = {{GarageCamera::CameraPosition::Front, engine::Ref<SceneNode>(spot)}};
    // The camera reaches a spot in two steps: the window name gives a position, and the table
    // above gives that position's node. Garage has no entry here, so opening it leaves the
    // position at Overview.
    cam->_cameraWindowReferences = {{"Settings", GarageCamera::CameraPosition::Front}};
    Tick();
    menu->OpenWindow("Garage");  // no spot for this window: the camera stays on its way
    EXPECT_EQ(cam->CurrentPosition(), GarageCamera::CameraPosition::Overview);
    menu->OpenWindow("Settings");
    EXPECT_EQ(cam->CurrentPosition(), GarageCamera::CameraPosition::Front);
    // Both start outside the expected range, so the first frame replaces them.
    float lo = 100, hi = 0;
    // Six seconds at 60 frames each are enough for the flight to end and for the zoom to touch
    // both ends of its range.
    for (int i = 0; i < 60 * 6; ++i) {
        Tick();
        lo = std::min(lo, lens->FieldOfView);
        hi = std::max(hi, lens->FieldOfView);
    }
    EXPECT_NEAR(glm::distance(node->Position(), spot->Position()), 0, 0.01f);
    EXPECT_NEAR(lo, 40, 0.1f);
    EXPECT_NEAR(hi, 45, 0.1f);
}

TEST_F(MenuTest, ReleasedStandTurnsBackToItsStartingAngle) {
    auto* stand = SceneNode::Create("CarStand");
    // The angle is set before the stand component is added, because 30 is the angle it has to come
    // back to. Spinning by 50 takes it to 80.
    stand->SetEulerAngles({0, 30, 0});
    auto* s = stand->AddComponent<CarStand>();
    SceneNode* car = SceneNode::Create("Car", stand);
    car->SetLocalEulerAngles({2, 40, 0});
    s->Spin(50);
    Tick();
    EXPECT_NEAR(car->LocalEulerAngles().y, 0, 1e-3f);  // cars keep their heading on the stand
    EXPECT_NEAR(car->LocalEulerAngles().x, 2, 1e-3f);  // and the tilt their suspension gives them
    // Each frame closes frame time x 2 of what is left: after one second about e^-2 of the 50 degrees.
    for (int i = 0; i < 60; ++i) s->EaseBack(1.0f / 60 * 2);
    // After 60 steps of 1/30 the factor is about 0.131, which leaves 6.54 of the 50 degrees and an
    // angle near 36.54. The exact product is used because e^-2 would give 6.77, outside the
    // tolerance.
    EXPECT_NEAR(stand->EulerAngles().y, 30 + 50 * std::pow(1 - 1.0 / 30, 60), 0.05);
    // With these 180 steps, 240 in all, about 0.015 degrees are left, which is within 0.05.
    for (int i = 0; i < 180; ++i) s->EaseBack(1.0f / 60 * 2);
    EXPECT_NEAR(stand->EulerAngles().y, 30, 0.05f);
}

namespace {
// A box "car" of the given size with its renderer on a child node, as the stand copies are built.
SceneNode* BoxCar(const char* name, engine::Vec3 size) {
    SceneNode* car = SceneNode::Create(name);
    SceneNode* body = SceneNode::Create("Body", car);
    auto mesh = std::make_shared<engine::Mesh>();
    // Two opposite corners are enough for the bounds, which is all the camera test needs. The box
    // is centred on the node, so the car's position is also the box's centre.
    mesh->Vertices = {-size * 0.5f, size * 0.5f};
    mesh->SubMeshes = {{{0, 1, 0}}};
    mesh->RecalculateBounds();
    body->AddComponent<engine::MeshHolder>()->SetSharedMesh(mesh);
    body->AddComponent<engine::MeshRenderer>();
    return car;
}
}  // namespace

TEST_F(MenuTest, AFittingSpotBacksOffUntilTheCarCoversItsShareOfTheView) {
    SceneNode* spot = SceneNode::Create("Garage Spot");
    spot->SetPosition({-1, 1.5f, -4});
    spot->SetEulerAngles({10, 30, 0});
    auto* node = SceneNode::Create("Camera");
    auto* lens = node->AddComponent<engine::Camera>();
    lens->FieldOfView = 40;
    auto* cam = node->AddComponent<GarageCamera>();
    // The last two numbers are the share of the view's width the car should cover and the sideways
    // shift of its centre, negative being left.
    cam->_cameraPosReferences = {{GarageCamera::CameraPosition::OverviewWithMenu, engine::Ref<SceneNode>(spot), 0.3f, -0.1f}};
    SceneNode* small = BoxCar("Small", {1.8f, 1.4f, 4});
    SceneNode* big = BoxCar("Big", {3.6f, 2.8f, 8});
    small->SetPosition({2, 0, 3});
    big->SetPosition({2, 0, 3});
    Tick();
    const engine::Quat turn = engine::math::Euler(spot->EulerAngles());
    // This is half the view's width at a distance of one. Multiplied by the distance along the
    // view it gives the half width at the car.
    const float halfWidth = std::tan(glm::radians(40.0f) * 0.5f) * lens->Aspect();
    struct Case { SceneNode* car; float yaw; };
    // Filled by the first case and read by the other two, so the small car at yaw 0 has to stay
    // first in the list.
    float smallDistance = 0;
    for (Case c : {Case{small, 0}, Case{small, 75}, Case{big, 0}}) {
        c.car->SetEulerAngles({0, c.yaw, 0});
        cam->target.Reset(c.car);
        // The destination is worked out by this call from the current target and is read straight
        // away, so no frames are needed. The car and its yaw must be set before it.
        cam->SetDestination(GarageCamera::CameraPosition::OverviewWithMenu);
        const engine::Vec3 centre = c.car->Position();
        const engine::Vec3 toCar = centre - cam->Destination().Position;
        const float along = glm::dot(toCar, turn * engine::math::Forward);
        const float across = glm::dot(toCar, turn * engine::math::Right);
        // The car's centre lies level with the middle of the view, so the fit shifts it sideways
        // but not up or down.
        EXPECT_NEAR(glm::dot(toCar, turn * engine::math::Up), 0, 1e-3f);
        // The box's bounding sphere spans 30 % of the view's width, its centre a tenth left of the middle.
        const float radius = glm::length(engine::Vec3(0.9f, 0.7f, 2.0f)) * (c.car == big ? 2.0f : 1.0f);
        // For the small car the radius is the root of 0.81 + 0.49 + 4, about 2.30, so the half
        // width at the car must be about 7.67. The big car doubles both numbers.
        EXPECT_NEAR(radius / (along * halfWidth), 0.3f, 1e-3f) << c.car->Name << " yaw " << c.yaw;
        EXPECT_NEAR(across / (along * halfWidth), -0.1f, 1e-3f);
        if (c.car == small && c.yaw == 0) smallDistance = along;
        if (c.car == small && c.yaw != 0) {
            EXPECT_NEAR(along, smallDistance, 1e-3f);  // turning it does not pump
        }
        if (c.car == big) {
            EXPECT_NEAR(along, 2 * smallDistance, 1e-3f);
        }
    }
    // Without a car the spot stays as placed.
    cam->target.Reset(nullptr);
    // The destination is set again after the target is cleared, so that it is worked out without a
    // car.
    cam->SetDestination(GarageCamera::CameraPosition::OverviewWithMenu);
    EXPECT_NEAR(glm::distance(cam->Destination().Position, spot->Position()), 0, 1e-4f);
}
