#pragma once
#include <string>
#include <vector>

namespace game {

/// The cars the game can spawn, by name: the node names of the templates listed in the shared
/// settings' AvailableVehicles ("templates/Saloon" is the car "Saloon").
std::vector<std::string> CarNames();
/// The template asset of a car, or empty for an unknown name.
std::string CarTemplate(const std::string& name);
/// The error line for a name that is not a car: "Unknown car "X"; known cars: A, B, ...", or
/// empty when the name is known.
std::string UnknownCarError(const std::string& name);

}  // namespace game
