/*
 * Describes the garage's records and components to the engine's type registry, giving each exposed
 * field or operation a string name beside its C++ member. RegisterGarageTypes at the end drives
 * it: it registers the economy and shop types first, then passes each describer below to a
 * registration macro together with the type's registered name. The describers hold no state and do
 * nothing until they are given a builder. The compiler checks the member pointers but not the
 * strings, so renaming a member breaks the build, while changing a string compiles and silently
 * changes the name the registry knows.
 */
#include "game/garage/GarageTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/EconomyTypes.h"
#include "game/garage/AutoPark.h"
#include "game/garage/BodyPaintWindow.h"
#include "game/garage/CarTuning.h"
#include "game/garage/TunablePart.h"
#include "game/garage/GlassTint.h"
#include "game/garage/MaterialTypeHider.h"
#include "game/garage/Paint.h"
#include "game/garage/Skins.h"
#include "game/garage/VehicleColor.h"
#include "game/garage/Vinyl.h"
#include "game/garage/Wheels.h"
#include "game/garage/WheelsColor.h"
#include "game/menu/ShopTypes.h"
#include "game/garage/EngineTuning.h"
#include "game/garage/Garage.h"
#include "game/garage/GarageCamera.h"
#include "game/garage/GarageUIElement.h"
#include "game/garage/MenuDecor.h"
#include "game/garage/Picture.h"
#include "game/garage/CarTransfer.h"
#include "game/garage/SkinTransfer.h"
#include "game/garage/UniversalTuning.h"

namespace game {

namespace {
// Neither end is checked against the other here. GarageCamera uses such a pair for its idle zoom,
// turning back after passing max and again after passing min, so min should stay below max.
void DescribeMinMax(engine::TypeBuilder<MinMax>& t) { t.Field("min", &MinMax::min).Field("max", &MinMax::max); }
void DescribeStats(engine::TypeBuilder<StatsInfo>& t) {
    t.Field("TopSpeed", &StatsInfo::TopSpeed).Field("Power", &StatsInfo::Power).Field("Control", &StatsInfo::Control);
}
// This is the VehicleInfo at namespace level. AutoPark has a nested type of the same name with
// different fields, described separately in DescribeParkVehicle.
void DescribeVehicleInfo(engine::TypeBuilder<VehicleInfo>& t) {
    t.Field("CountryIcon", &VehicleInfo::CountryIcon)
        .Field("TopSpeed", &VehicleInfo::TopSpeed)
        .Field("Power", &VehicleInfo::Power)
        .Field("Control", &VehicleInfo::Control)
        .Field("Stats", &VehicleInfo::Stats)
        .Field("Renderers", &VehicleInfo::Renderers)
        .Field("WheelsRenders", &VehicleInfo::WheelsRenders)
        .Field("BrakesRenders", &VehicleInfo::BrakesRenders);
}
// The item record carries its price and its bought and selected flags together, so a description
// of an item includes state as well as catalogue data.
void DescribeItem(engine::TypeBuilder<UniversalItem>& t) {
    t.Field("Name", &UniversalItem::Name)
        .Field("Icon", &UniversalItem::Icon)
        .Field("Price", &UniversalItem::Price)
        .Field("Currency", &UniversalItem::Currency)
        .Field("AdToWatch", &UniversalItem::AdToWatch)
        .Field("IsBought", &UniversalItem::IsBought)
        .Field("IsSelected", &UniversalItem::IsSelected)
        .Field("GarageData", &UniversalItem::GarageData);
}
// Pairs a list of items with a save key, so the key belongs to the whole list rather than to
// single entries.
void DescribeItemsInfo(engine::TypeBuilder<AutoPark::ItemsInfo>& t) {
    t.Field("SaveManagerKey", &AutoPark::ItemsInfo::SaveManagerKey).Field("Items", &AutoPark::ItemsInfo::Items);
}
// The nested AutoPark type, not the stats record above; inside this function the qualified name is
// what keeps the two apart.
void DescribeParkVehicle(engine::TypeBuilder<AutoPark::VehicleInfo>& t) {
    t.Field("Name", &AutoPark::VehicleInfo::Name)
        .Field("Object", &AutoPark::VehicleInfo::Object)
        .Field("Icon", &AutoPark::VehicleInfo::Icon)
        .Field("Items", &AutoPark::VehicleInfo::Items);
}
void DescribePark(engine::TypeBuilder<AutoPark>& t) {
    t.Field("_vehicles", &AutoPark::_vehicles).Field("_spawnHeightOffset", &AutoPark::_spawnHeightOffset);
    // Operations expose methods by name, next to the fields. Changing the signature of ShowVehicle
    // or HideAllVehicles therefore affects this registration as well as direct C++ callers.
    t.Operation("ShowVehicle", &AutoPark::ShowVehicle).Operation("HideAllVehicles", &AutoPark::HideAllVehicles);
}
void DescribeVehicleRef(engine::TypeBuilder<AutoParkMenuRef::VehicleRef>& t) {
    t.Field("Name", &AutoParkMenuRef::VehicleRef::Name).Field("SceneObject", &AutoParkMenuRef::VehicleRef::SceneObject);
}
void DescribeParkRef(engine::TypeBuilder<AutoParkMenuRef>& t) { t.Field("Refs", &AutoParkMenuRef::Refs); }
// Registers no fields, so the stand is known to the registry by name only and nothing on it can be
// set through this description. The builder parameter is unnamed because it is unused.
void DescribeStand(engine::TypeBuilder<CarStand>&) {}
void DescribeStatsUI(engine::TypeBuilder<UniversalTuning::VehicleStatsUI>& t) {
    using S = UniversalTuning::VehicleStatsUI;
    // The alias S only shortens the member pointers. The registered names are the strings, so they
    // carry no trace of the alias or of the enclosing UniversalTuning.
    t.Field("VehicleNameText", &S::VehicleNameText)
        .Field("TopSpeedBar", &S::TopSpeedBar)
        .Field("PowerBar", &S::PowerBar)
        .Field("ControlBar", &S::ControlBar)
        .Field("CustomizeButton", &S::CustomizeButton)
        .Field("UniversalButton", &S::UniversalButton)
        .Field("UniversalButtonText", &S::UniversalButtonText)
        .Field("GetForAdButton", &S::GetForAdButton)
        .Field("CountryImage", &S::CountryImage);
}
// Eight other describers name this type as their base instead of repeating these fields: Garage,
// EngineTuning, Paint, Vinyl, WheelsColor, Wheels, GlassTint and Skins. A change to a name here
// therefore concerns those windows too, and a field added to one of them should not reuse a name
// from this list.
void DescribeTuning(engine::TypeBuilder<UniversalTuning>& t) {
    t.Field("_elementTemplate", &UniversalTuning::_elementTemplate)
        .Field("_contentNode", &UniversalTuning::_contentNode)
        .Field("_isVehicleStatsNeeded", &UniversalTuning::_isVehicleStatsNeeded)
        .Field("_withStatsObject", &UniversalTuning::_withStatsObject)
        .Field("_withoutStatsObject", &UniversalTuning::_withoutStatsObject)
        .Field("_universalButtonGroup", &UniversalTuning::_universalButtonGroup)
        .Field("_statsUI", &UniversalTuning::_statsUI)
        .Field("_saveManagerKey", &UniversalTuning::_saveManagerKey)
        .Field("_customWindowType", &UniversalTuning::_customWindowType)
        .Field("_onBuySounds", &UniversalTuning::_onBuySounds)
        .Field("_rect", &UniversalTuning::_rect)
        .Field("_items", &UniversalTuning::_items)
        .Field("_loadSaveOnStart", &UniversalTuning::_loadSaveOnStart)
        .Field("_useVehicleKeyOnSave", &UniversalTuning::_useVehicleKeyOnSave)
        .Field("_shouldFollowListOrder", &UniversalTuning::_shouldFollowListOrder)
        .Field("_titleText", &UniversalTuning::_titleText)
        .Field("_title", &UniversalTuning::_title);
    // Both methods are exposed on the base, so the derived windows have no need to list them again
    // in their own describers.
    t.Operation("FillContent", &UniversalTuning::FillContent).Operation("ReturnSelectedItem", &UniversalTuning::ReturnSelectedItem);
}
void DescribeGarage(engine::TypeBuilder<Garage>& t) {
    // Base comes first in the chain, then the one field that Garage adds to the shared tuning
    // window.
    t.Base<UniversalTuning>().Field("_confettiEffectOnBuy", &Garage::_confettiEffectOnBuy);
}
// Links an item name to a set of stats. The name is plain text, so nothing here verifies that an
// item with that name exists.
void DescribeUpgradeRef(engine::TypeBuilder<EngineTuning::ItemReference>& t) {
    t.Field("Name", &EngineTuning::ItemReference::Name).Field("Stats", &EngineTuning::ItemReference::Stats);
}
void DescribeEngineTuning(engine::TypeBuilder<EngineTuning>& t) {
    t.Base<UniversalTuning>()
        .Field("_itemReferences", &EngineTuning::_itemReferences)
        .Field("_powerBarDifferenceFill", &EngineTuning::_powerBarDifferenceFill)
        .Field("_topSpeedDifferenceFill", &EngineTuning::_topSpeedDifferenceFill)
        .Field("_controlDifferenceFill", &EngineTuning::_controlDifferenceFill);
}
void DescribeRow(engine::TypeBuilder<GarageUI_Element>& t) {
    using R = GarageUI_Element;
    // _nonBarSprite and _withBarSprite hold colours despite their names:
    // GarageUI_Element::EnableBar assigns one of them to the row image's Color. _image may be left
    // unset, since the row then looks for an Image on its own node.
    t.Field("_universalButton", &R::_universalButton)
        .Field("_universalButtonText", &R::_universalButtonText)
        .Field("_iconButton", &R::_iconButton)
        .Field("_iconImage", &R::_iconImage)
        .Field("_lockImage", &R::_lockImage)
        .Field("_nameText", &R::_nameText)
        .Field("_whiteImage", &R::_whiteImage)
        .Field("_countryIconImage", &R::_countryIconImage)
        .Field("_buyButton", &R::_buyButton)
        .Field("_buyCostText", &R::_buyCostText)
        .Field("_dollarIconObject", &R::_dollarIconObject)
        .Field("_rpIconObject", &R::_rpIconObject)
        .Field("_adIconObject", &R::_adIconObject)
        .Field("_nonBarSprite", &R::_nonBarSprite)
        .Field("_withBarSprite", &R::_withBarSprite)
        .Field("_image", &R::_image);
}
void DescribePosRef(engine::TypeBuilder<GarageCamera::CameraPositionReference>& t) {
    // Several entries may share a Position; SetDestination takes the first one whose Destination
    // is set. FitCar at 0 uses the destination's full pose, while a value above 0 takes only its
    // angles and computes the position from the car. Shares above 1 count as 1, and FitScreenX has
    // no effect unless FitCar is above 0.
    t.Field("Position", &GarageCamera::CameraPositionReference::Position)
        .Field("Destination", &GarageCamera::CameraPositionReference::Destination)
        .Field("FitCar", &GarageCamera::CameraPositionReference::FitCar)
        .Field("FitScreenX", &GarageCamera::CameraPositionReference::FitScreenX);
}
void DescribeWindowRef(engine::TypeBuilder<GarageCamera::CameraWindowReference>& t) {
    // WindowName is compared for exact equality, including case and spaces, and the first match
    // wins. A window with no entry leaves the camera's goal unchanged.
    t.Field("WindowName", &GarageCamera::CameraWindowReference::WindowName)
        .Field("Position", &GarageCamera::CameraWindowReference::Position);
}
// The goal pose, zoom direction and press state are private to GarageCamera and so cannot be named
// here; they are built at run time. The public target is not listed either, so the car on show
// does not come from this description. _buttonImage, _group and _carStand may stay empty, as the
// camera tests each before use.
void DescribeCamera(engine::TypeBuilder<GarageCamera>& t) {
    t.Field("_idleZoom", &GarageCamera::_idleZoom)
        .Field("_idleZoomSpeed", &GarageCamera::_idleZoomSpeed)
        .Field("_moveSpeed", &GarageCamera::_moveSpeed)
        .Field("_carStandSensitivity", &GarageCamera::_carStandSensitivity)
        .Field("_cameraPosReferences", &GarageCamera::_cameraPosReferences)
        .Field("_cameraWindowReferences", &GarageCamera::_cameraWindowReferences)
        .Field("_carStand", &GarageCamera::_carStand)
        .Field("_buttonImage", &GarageCamera::_buttonImage)
        .Field("_group", &GarageCamera::_group);
    // Takes no argument, unlike SetDestination, which is not exposed. It restores the pose saved
    // in OnStart, so calling it earlier would set the goal to the default zero pose.
    t.Operation("BackToOriginal", &GarageCamera::BackToOriginal);
}
void DescribeLight(engine::TypeBuilder<ShopLight>& t) { t.Field("DegreesPerSecond", &ShopLight::DegreesPerSecond); }
// Known by name only, with no fields or operations to set.
void DescribeScrollHandle(engine::TypeBuilder<DynamicScrollHandle>&) {}
// The field shares its name with the idea of the type but is a plain member; the registered type
// name is UiPicture, the field name is Picture.
void DescribePicture(engine::TypeBuilder<UiPicture>& t) { t.Field("Picture", &UiPicture::Picture); }
void DescribeTransfer(engine::TypeBuilder<CarTransfer>& t) {
    t.Field("_respawnFX", &CarTransfer::_respawnFX).Field("_resourcesMaterials", &CarTransfer::_resourcesMaterials);
}
// Also registered without members, in contrast to CarTransfer above, which exposes its effect and
// materials.
void DescribeSkinTransfer(engine::TypeBuilder<SkinTransfer>&) {}
void DescribePaintRef(engine::TypeBuilder<BodyPaintWindow::ItemReference>& t) {
    using R = BodyPaintWindow::ItemReference;
    t.Field("Name", &R::Name).Field("Material", &R::Material).Field("ReadyIcon", &R::ReadyIcon);
}
// One template serves both Paint and Vinyl, so the two windows expose the same names. Any W used
// here must offer accessible _matTypeSwitcher and _itemReferences members, or the instantiation
// fails to compile.
template <class W>
void DescribeBodyPaint(engine::TypeBuilder<W>& t) {
    // The template keyword is required because t depends on W; without it the < after Base would
    // be parsed as a comparison.
    t.template Base<UniversalTuning>()
        .Field("_matTypeSwitcher", &W::_matTypeSwitcher)
        .Field("_itemReferences", &W::_itemReferences);
}
// Has the same three field names as the paint reference but is a separate C++ type, so a field
// added to one does not appear in the other.
void DescribeColorRef(engine::TypeBuilder<WheelsColor::ItemReference>& t) {
    using R = WheelsColor::ItemReference;
    t.Field("Name", &R::Name).Field("Material", &R::Material).Field("ReadyIcon", &R::ReadyIcon);
}
void DescribeWheelsColor(engine::TypeBuilder<WheelsColor>& t) {
    t.Base<UniversalTuning>()
        .Field("_matTypeSwitcher", &WheelsColor::_matTypeSwitcher)
        .Field("_itemReferences", &WheelsColor::_itemReferences);
}
void DescribeWheelRef(engine::TypeBuilder<Wheels::ItemReference>& t) {
    using R = Wheels::ItemReference;
    // A wheel reference describes a whole look, with mesh, materials, disk texture and scale,
    // where the paint and wheel colour references name a single material.
    t.Field("Name", &R::Name)
        .Field("DiskTexture", &R::DiskTexture)
        .Field("WheelMesh", &R::WheelMesh)
        .Field("WheelMaterials", &R::WheelMaterials)
        .Field("WheelScale", &R::WheelScale)
        .Field("ReadyIcon", &R::ReadyIcon);
}
void DescribeWheels(engine::TypeBuilder<Wheels>& t) { t.Base<UniversalTuning>().Field("_itemReferences", &Wheels::_itemReferences); }
// Unlike the paint, wheel and skin references, this one has no ReadyIcon.
void DescribeTintRef(engine::TypeBuilder<GlassTint::ItemReference>& t) {
    t.Field("Name", &GlassTint::ItemReference::Name).Field("Material", &GlassTint::ItemReference::Material);
}
void DescribeGlassTint(engine::TypeBuilder<GlassTint>& t) {
    t.Base<UniversalTuning>().Field("_itemReferences", &GlassTint::_itemReferences);
}
void DescribeSkinRef(engine::TypeBuilder<Skins::ItemReference>& t) {
    using R = Skins::ItemReference;
    t.Field("Name", &R::Name).Field("DriverTemplate", &R::DriverTemplate).Field("Object", &R::Object).Field("ReadyIcon", &R::ReadyIcon);
}
void DescribeSkins(engine::TypeBuilder<Skins>& t) {
    // The shared window fields come from the base; those listed here cover the references, the
    // driver root and the timing and height of the jump.
    t.Base<UniversalTuning>()
        .Field("_itemReferences", &Skins::_itemReferences)
        .Field("_driverRoot", &Skins::_driverRoot)
        .Field("_skinChangeCooldown", &Skins::_skinChangeCooldown)
        .Field("_jumpAnimationLength", &Skins::_jumpAnimationLength)
        .Field("_jumpHeight", &Skins::_jumpHeight);
}
void DescribeHider(engine::TypeBuilder<MaterialTypeHider>& t) { t.Field("_materialSwitcher", &MaterialTypeHider::_materialSwitcher); }
void DescribeVehicleColor(engine::TypeBuilder<VehicleColor>& t) {
    t.Field("_availableMaterials", &VehicleColor::_availableMaterials)
        .Field("_customSelect", &VehicleColor::_customSelect)
        .Field("_selectedMaterial", &VehicleColor::_selectedMaterial);
    // The cast selects the version of SetMaterial that takes an int. Where a method has several
    // overloads, its bare name does not say which address is meant.
    t.Operation("SetMaterial", static_cast<void (VehicleColor::*)(int)>(&VehicleColor::SetMaterial));
}
void DescribeTunable(engine::TypeBuilder<TunablePart>& t) {
    t.Field("_availableParts", &TunablePart::_availableParts).Field("_selectedPart", &TunablePart::_selectedPart);
    // Chosen by int signature, as with SetMaterial; changing that parameter type makes this cast
    // fail to compile.
    t.Operation("SetPart", static_cast<void (TunablePart::*)(int)>(&TunablePart::SetPart));
}
void DescribeTuningPart(engine::TypeBuilder<CarTuning::Part>& t) {
    t.Field("Name", &CarTuning::Part::Name).Field("PartIndex", &CarTuning::Part::PartIndex).Field("Cost", &CarTuning::Part::Cost);
}
void DescribeCategory(engine::TypeBuilder<CarTuning::Category>& t) {
    using C = CarTuning::Category;
    // C::TunablePart is a member of Category that shares its name with the component class. The
    // qualification makes it resolve to the member.
    t.Field("Name", &C::Name).Field("TunablePart", &C::TunablePart).Field("CameraSpot", &C::CameraSpot).Field("Parts", &C::Parts);
}
void DescribeCarTuning(engine::TypeBuilder<CarTuning>& t) {
    // CarTuning::VehicleColor is likewise a member here, not the component class VehicleColor that
    // is registered separately.
    t.Field("_isOnGameplayScene", &CarTuning::_isOnGameplayScene)
        .Field("VehicleColor", &CarTuning::VehicleColor)
        .Field("Categories", &CarTuning::Categories);
}
}  // namespace

// Keep the sequence when adding types: an enum or record is registered ahead of the component
// whose description lists it, and UniversalTuning ahead of the windows that name it as their base.
void RegisterGarageTypes() {
    RegisterEconomyTypes();  // prices name the economy's currencies
    RegisterShopTypes();     // the finish switchers are the settings' switchers
    // Maps all eight enumerators to text. A new CameraPosition value needs a row here as well,
    // since the registry cannot learn it from the C++ enum.
    WP_REGISTER_ENUM(GarageCamera::CameraPosition, "CameraPosition",
                     {{"Overview", GarageCamera::CameraPosition::Overview},
                      {"Front", GarageCamera::CameraPosition::Front},
                      {"Rear", GarageCamera::CameraPosition::Rear},
                      {"SideLeft", GarageCamera::CameraPosition::SideLeft},
                      {"SideRight", GarageCamera::CameraPosition::SideRight},
                      {"Driver", GarageCamera::CameraPosition::Driver},
                      {"EdgeFrontRight", GarageCamera::CameraPosition::EdgeFrontRight},
                      {"OverviewWithMenu", GarageCamera::CameraPosition::OverviewWithMenu}});
    WP_REGISTER_RECORD(MinMax, "MinMax", DescribeMinMax);
    WP_REGISTER_RECORD(StatsInfo, "StatsInfo", DescribeStats);
    // The prefix separates this from AutoPark.VehicleInfo below. Registered names are free
    // strings, so uniqueness has to be kept by hand.
    WP_REGISTER_RECORD(VehicleInfo, "Garage.VehicleInfo", DescribeVehicleInfo);
    WP_REGISTER_RECORD(UniversalItem, "UniversalItem", DescribeItem);
    WP_REGISTER_RECORD(AutoPark::ItemsInfo, "AutoPark.ItemsInfo", DescribeItemsInfo);
    WP_REGISTER_RECORD(AutoPark::VehicleInfo, "AutoPark.VehicleInfo", DescribeParkVehicle);
    WP_REGISTER_RECORD(AutoParkMenuRef::VehicleRef, "VehicleRef", DescribeVehicleRef);
    WP_REGISTER_RECORD(EngineTuning::ItemReference, "EngineTuning.ItemReference", DescribeUpgradeRef);
    WP_REGISTER_RECORD(UniversalTuning::VehicleStatsUI, "UniversalTuning.VehicleStatsUI", DescribeStatsUI);
    WP_REGISTER_RECORD(GarageCamera::CameraPositionReference, "CameraPositionReference", DescribePosRef);
    WP_REGISTER_RECORD(GarageCamera::CameraWindowReference, "CameraWindowReference", DescribeWindowRef);
    WP_REGISTER_COMPONENT(AutoPark, "AutoPark", DescribePark);
    WP_REGISTER_COMPONENT(AutoParkMenuRef, "AutoParkMenuRef", DescribeParkRef);
    WP_REGISTER_COMPONENT(CarStand, "CarStand", DescribeStand);
    // Comes before Garage and EngineTuning here and before the other derived windows further down.
    WP_REGISTER_COMPONENT(UniversalTuning, "UniversalTuning", DescribeTuning);
    WP_REGISTER_COMPONENT(Garage, "Garage", DescribeGarage);
    WP_REGISTER_COMPONENT(EngineTuning, "EngineTuning", DescribeEngineTuning);
    WP_REGISTER_COMPONENT(GarageUI_Element, "GarageUI_Element", DescribeRow);
    WP_REGISTER_COMPONENT(GarageCamera, "GarageCamera", DescribeCamera);
    WP_REGISTER_COMPONENT(ShopLight, "ShopLight", DescribeLight);
    WP_REGISTER_COMPONENT(DynamicScrollHandle, "DynamicScrollHandle", DescribeScrollHandle);
    WP_REGISTER_COMPONENT(UiPicture, "UiPicture", DescribePicture);
    WP_REGISTER_COMPONENT(CarTransfer, "CarTransfer", DescribeTransfer);
    WP_REGISTER_COMPONENT(SkinTransfer, "SkinTransfer", DescribeSkinTransfer);
    // The references share the nested name ItemReference, so each gets a prefix. This prefix says
    // Paint although the C++ owner is BodyPaintWindow.
    WP_REGISTER_RECORD(BodyPaintWindow::ItemReference, "Paint.ItemReference", DescribePaintRef);
    WP_REGISTER_RECORD(WheelsColor::ItemReference, "WheelsColor.ItemReference", DescribeColorRef);
    WP_REGISTER_RECORD(Wheels::ItemReference, "Wheels.ItemReference", DescribeWheelRef);
    WP_REGISTER_RECORD(GlassTint::ItemReference, "GlassTint.ItemReference", DescribeTintRef);
    WP_REGISTER_RECORD(Skins::ItemReference, "Skins.ItemReference", DescribeSkinRef);
    // Paint and Vinyl each instantiate the same describer, but remain two distinct components with
    // their own registered names.
    WP_REGISTER_COMPONENT(Paint, "Paint", DescribeBodyPaint<Paint>);
    WP_REGISTER_COMPONENT(Vinyl, "Vinyl", DescribeBodyPaint<Vinyl>);
    WP_REGISTER_COMPONENT(WheelsColor, "WheelsColor", DescribeWheelsColor);
    WP_REGISTER_COMPONENT(Wheels, "Wheels", DescribeWheels);
    WP_REGISTER_COMPONENT(GlassTint, "GlassTint", DescribeGlassTint);
    WP_REGISTER_COMPONENT(Skins, "Skins", DescribeSkins);
    WP_REGISTER_COMPONENT(MaterialTypeHider, "MaterialTypeHider", DescribeHider);
    WP_REGISTER_COMPONENT(VehicleColor, "VehicleColor", DescribeVehicleColor);
    // Built from the inside out: parts, then the categories that list them, then the CarTuning
    // component that lists the categories.
    WP_REGISTER_RECORD(CarTuning::Part, "CarTuning.Part", DescribeTuningPart);
    WP_REGISTER_RECORD(CarTuning::Category, "CarTuning.Category", DescribeCategory);
    WP_REGISTER_COMPONENT(TunablePart, "TunablePart", DescribeTunable);
    WP_REGISTER_COMPONENT(CarTuning, "CarTuning", DescribeCarTuning);
}

}  // namespace game
