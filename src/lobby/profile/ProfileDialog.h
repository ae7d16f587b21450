#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "foundation/models/Inventory.h"
#include "foundation/ui/UserInterface.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace lobby {

class ProfileData;
class ProfileView;

// The page "Profile": the signed-in player's identity, statistics, level, collection and play, with the name
// change (free the first time and for VIP players, else for coins) and the sign-out button.
class ProfileDialog : public Zolt::UI::Controller::UserInterface {
public:
    engine::Ref<ProfileView> view;
    std::shared_ptr<ProfileData> data;

    // A paid name change went through: currency and price.
    static inline engine::Event<const std::string&, float> OnNameChangedWithCurrency;

    ProfileDialog();
    ~ProfileDialog() override;

    void BindData();
    void BindNameEditing();
    void UnbindNameEditing();
    void RefreshEditNamePriceLabel();
    void OnEditNameClicked();
    void ShowNameInputDialog(bool isFree, int price);
    void ConfirmCostAndShowNameInput(bool isFree, int price);
    engine::Task<void> ShowVipOfferAfterDelayAsync(int delayMs);
    engine::Task<void> DoChangeNameAsync(std::string newName, bool isFree, int price);

    // The economy's coin balance when it has one, else the stored statistics' coins, else 0.
    static int GetCoinBalance();
    static std::set<std::string> BuildVipOnlyKeySet(const Tavrin::Network::Api::Inventory& inventory);
    // Whether the next change is free, and its price when it is not.
    static bool IsNameChangeFree();
    static int NameChangePrice();
    // A name change of this page is on its way.
    bool ChangingName() const { return changing_; }

    static void ResetEvents() { OnNameChangedWithCurrency.Clear(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::optional<engine::CancellationTokenSource> _changeNameCts;
    engine::CancellationTokenSource lifetime_;
    engine::HandlerId editClick_ = 0;
    bool changing_ = false;
};

// Makes the page, its view and its sign-out button known to templates (once).
void RegisterProfilePage();

} // namespace lobby
