#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "foundation/currency/Model.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Text;
}
namespace Tavrin::Network::Api {
struct UserDataModel;
}

namespace Qarn::Economy::UI {

// The balance label of one currency: shows the library's balance whenever it is enabled or a profile arrives,
// and counts to a new balance over two seconds with a punch of its text.
class CurrencyDisplayUI : public engine::Cloneable<CurrencyDisplayUI> {
public:
    static constexpr const char* TAG = "[CURDBG]";

    engine::Ref<engine::Text> amountText;
    std::shared_ptr<CurrencyDefinition> currencyDefinition;
    std::int64_t currentAmount = 0;

    void UpdateUI(std::int64_t balance);
    void UpdateUserCurrencies(const Tavrin::Network::Api::UserDataModel* model);
    void OnBalanceUpdated(const CurrencyBalance& updatedBalance);
    void LogDiagnostics(const std::string& context);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Shows the library's balance at once; nothing when the label cannot read one.
    void ReadBalance();
    void StopCount();

    engine::HandlerId balanceSubscription_ = 0;
    engine::HandlerId profileSubscription_ = 0;
    engine::TweenPtr count_;
    engine::TweenPtr punch_;
    std::int64_t shown_ = 0;        // the number a running count has reached
    engine::Vector3 restScale_{1, 1, 1}; // the text's scale before a punch
    bool punched_ = false;
};

} // namespace Qarn::Economy::UI
