/*
 * Builds a complete troubleshooter page without its template and keeps plain pointers to the parts
 * that tests press or read. The constructor creates the object tree, connects the view and the
 * dialog, activates the page and then fixes the platform's answers. The helpers read back what the
 * page shows. The pointers do not own the objects, and the struct destroys nothing.
 */
#pragma once
// The troubleshooter page built in code as its template builds it, with the platform's answers fixed.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "voice/troubleshooter/VoiceTroubleshooterDialog.h"

#include <string>
#include <vector>

namespace pool::testing {

namespace Page = Morvix::MorvixApp::UI::Pages::VoiceTroubleshooter;

struct PageUnderTest {
    Page::VoiceTroubleshooterDialog* dialog = nullptr;
    Page::VoiceTroubleshooterView* view = nullptr;
    engine::Text* status = nullptr;
    engine::Text* results = nullptr;
    engine::Button* run = nullptr;
    engine::Button* fix = nullptr;
    engine::Transform* list = nullptr;

    PageUnderTest() {
        auto* root = engine::CreateUiObject("VoiceTroubleshooter", engine::GameObject::Create("Canvas"));
        // Inactive until the view and the dialog have all their fields, so the page starts with
        // everything connected.
        root->SetActive(false);
        view = root->AddComponent<Page::VoiceTroubleshooterView>();
        list = engine::CreateUiObject("Checklist", root)->GetTransform();
        auto* rowObject = engine::CreateUiObject("RowTemplate", root);
        // The template row stays hidden and sits beside the checklist, not in it, so it is not
        // counted by ListedRows.
        rowObject->SetActive(false);
        auto* row = rowObject->AddComponent<Page::VoiceCheckRow>();
        row->_label = engine::CreateUiObject("Label", rowObject)->AddComponent<engine::Text>();
        row->_statusIcon = engine::CreateUiObject("Icon", rowObject)->AddComponent<engine::Image>();
        row->_statusIconText = engine::CreateUiObject("Glyph", rowObject)->AddComponent<engine::Text>();
        view->_checklistContainer = list;
        view->_rowTemplate = row;
        view->_resultsText = results = engine::CreateUiObject("Results", root)->AddComponent<engine::Text>();
        view->_statusLabel = status = engine::CreateUiObject("Status", root)->AddComponent<engine::Text>();
        view->_runButton = run = engine::CreateUiObject("Run", root)->AddComponent<engine::Button>();
        view->_fixButton = fix = engine::CreateUiObject("Fix", root)->AddComponent<engine::Button>();
        dialog = root->AddComponent<Page::VoiceTroubleshooterDialog>();
        dialog->view = view;
        root->SetActive(true);
        // Set once the page is active. Permission is granted and one microphone exists, whatever
        // machine runs the test.
        dialog->_troubleshooter->microphonePermission = [] { return true; };
        dialog->_troubleshooter->microphones = [] { return std::vector<std::string>{"Built-in"}; };
    }
    bool FixShown() const { return fix->GetGameObject()->ActiveSelf(); }
    // Joins the status glyph and the label with a space; the index starts at 0.
    std::string Row(int i) const {
        auto* r = view->Rows().at(i);
        return r->_statusIconText->GetText() + " " + r->_label->GetText();
    }
    // Counts the objects in the container and not the view's own list, so rows left over from an
    // earlier start would show.
    int ListedRows() const { return list->ChildCount(); }
};

} // namespace pool::testing
