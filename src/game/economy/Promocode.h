#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class InputField;
}

namespace game {

/// The promo code field: each listed code pays its Dollars and RP once per install. Service commands
/// for testing exist only when a developer codes file is given (see DeveloperCodesFile).
class Promocode : public engine::SceneScript {
public:
    struct PromoInfo {
        std::string PromocodeName;  ///< exactly as typed, case included
        int Dollars = 0;
        int RP = 0;

        /// The store's flag under the code's own name.
        bool IsReceived() const;
        /// Pays the reward unless it was received; true when it paid.
        bool Receive();
    };
    enum class ServiceCommand { EnableAds, ClearShopClaims, DeleteAllSaves, Interstitial };

    /// Developer codes file from the command line (empty in a normal run): {"codes":[{"PromocodeName":
    /// "...","Command":"DeleteAllSaves"} or {"PromocodeName":"...","Dollars":n,"RP":n}]}.
    static inline std::string DeveloperCodesFile;

    std::string _onReceivedKey = "promo_received";
    std::string _onNotFoundKey = "promo_not_found";
    std::vector<PromoInfo> _promocodes;
    engine::Ref<engine::InputField> _inputField;

    /// Handles a typed code (bound to the field's submit).
    void OnEntered(std::string value);
    /// Enters the field's current text (the field's apply button).
    void Apply();
    /// The command bound to a code name, if the developer file bound one.
    const ServiceCommand* CommandFor(const std::string& name) const;

    void OnStart() override;
    void OnFrame() override;

private:
    void Answer(const std::string& text);
    void Run(ServiceCommand command);
    void LoadDeveloperCodes(const std::string& path);

    std::map<std::string, ServiceCommand> _serviceCommands;
    bool _showingAnswer = false;  // the field holds an answer, not the player's text
    engine::ScopedConnection _submit;
};

}  // namespace game
