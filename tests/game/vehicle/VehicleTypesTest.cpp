/*
 * Checks that registration makes CarController and Wheel findable by name, together with their
 * editable fields and the reset operation. RegisterVehicleTypes has to run before the lookups, and
 * a null result from Find means the name is unknown.
 */
#include <gtest/gtest.h>

#include "engine/data/TypeRegistry.h"
#include "game/vehicle/VehicleTypes.h"

namespace {

TEST(VehicleTypes, DesignerFieldsAreRegistered) {
    game::RegisterVehicleTypes();
    const engine::TypeInfo* car = engine::TypeRegistry::Find("CarController");
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->FindField("Engine"), nullptr);
    EXPECT_NE(car->FindField("Wheels"), nullptr);  // inherited from the vehicle base
    EXPECT_NE(car->FindOperation("ResetVehicle"), nullptr);
    const engine::TypeInfo* wheel = engine::TypeRegistry::Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_NE(wheel->FindField("Health"), nullptr);
    EXPECT_NE(wheel->FindField("MaxBrakeTorque"), nullptr);
}

}  // namespace
