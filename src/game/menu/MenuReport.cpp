#include "game/menu/MenuReport.h"

#include <nlohmann/json.hpp>

#include "game/garage/Garage.h"
#include "game/menu/Menu.h"

namespace game {

void AddMenuReport(nlohmann::json& report) {
    if (Menu* menu = Menu::Instance())
        report["menu"] = {{"window", menu->CurrentWindowName()}, {"previous", menu->PreviousWindowName()}};
    if (Garage* garage = Garage::Instance()) {
        nlohmann::json owned = nlohmann::json::array();
        std::string selected;
        for (const auto& item : garage->Items()) {
            if (item.IsBought) owned.push_back(item.Name);
            if (item.IsBought && item.IsSelected && selected.empty()) selected = item.Name;
        }
        report["garage"] = {{"car", selected}, {"owned", owned}};
    }
}

}  // namespace game
