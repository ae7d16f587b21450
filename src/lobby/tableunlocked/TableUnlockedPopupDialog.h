#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "foundation/models/TableItem.h"
#include "foundation/ui/PageModel.h"
#include "foundation/ui/UserInterface.h"

#include <optional>
#include <string>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace lobby {

class TableUnlockedPopupData : public Zolt::UI::Controller::PageModel<TableUnlockedPopupData> {
public:
    TableUnlockedPopupData Load() override { return *this; }
};

class TableUnlockedPopupView : public engine::Behaviour {
public:
    engine::Ref<engine::Image> tableImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> text1;
    engine::Ref<engine::Text> text2;
    engine::Ref<engine::Text> text3;
    engine::Ref<engine::Button> ctaButton;
    engine::Ref<engine::Text> ctaButtonText;

    engine::Image* TableImage() const { return tableImage.Get(); }
    engine::Text* TitleText() const { return titleText.Get(); }
    engine::Text* Text1() const { return text1.Get(); }
    engine::Text* Text2() const { return text2.Get(); }
    engine::Text* Text3() const { return text3.Get(); }
    engine::Button* CtaButton() const { return ctaButton.Get(); }
    engine::Text* CtaButtonText() const { return ctaButtonText.Get(); }
};

// The page "TableUnlockedPopup": a level-up opened a table; the popup shows its picture and the texts of its
// level, and its button enters the table. It takes its table from PendingPayload when it opens and clears the
// stored pending unlock, so each unlock is shown once.
class TableUnlockedPopupDialog : public Zolt::UI::Controller::UserInterface {
public:
    struct TableUnlockedPayload {
        std::string tableKey;
        std::string tableName;
        int entryFee = 0;
        int winnerPrize = 0;
        int requiredLevel = 0;
        std::string description;
        static TableUnlockedPayload From(const Tavrin::Network::Api::TableItem& table);
    };
    struct LevelContent {
        std::string title, text1, text2, text3, buttonLabel;
    };

    engine::Ref<TableUnlockedPopupView> view;
    TableUnlockedPopupData data;
    std::optional<TableUnlockedPayload> _payload;

    static inline engine::Event<> OnPopupClosed;
    static inline std::optional<TableUnlockedPayload> PendingPayload;

    void BindData();
    void BindEvents();
    void UnbindEvents();
    static LevelContent GetLevelContent(int requiredLevel);
    engine::Task<void> LoadTableImageAsync();
    void OnCtaClicked();
    static void ResetStatics();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::HandlerId cta_ = 0;
};

} // namespace lobby
