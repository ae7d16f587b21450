#pragma once

#include "engine/core/Component.h"
#include "foundation/ui/UIShowType.h"

#include <cstddef>
#include <functional>
#include <string>

namespace engine {
class Canvas;
class GameObject;
} // namespace engine

namespace Zolt::UI::Controller {

// A page as the page stack relies on it. Pages are behaviours on their own scene objects; the stack and the
// factory keep them through weak handles (engine::Ref), so a page that is gone reads as absent.
class IUserInterface : public engine::Behaviour {
public:
    // Makes the page visible with its canvas over the pages below, raises UIController::onDialogOpen and, once
    // its opening animation has played, onAnimationIn.
    virtual void Show() = 0;
    // Raises onAnimationOut once its hiding animation has played and deactivates the page.
    virtual void Hide() = 0;
    // Raises onDialogStartClosing at once and, after the closing animation, Destroy().
    virtual void Close() = 0;
    virtual bool EnableEscape() const = 0;
    virtual engine::GameObject* GetInstantiatable() = 0;
    // Raises onAnimationOut, then hides or releases the page by its close mode.
    virtual void Destroy() = 0;
    virtual bool PersistentWhileSceneChanges() const = 0;
    virtual bool hasOverlayBackground() const = 0;
    virtual bool IsShowing() const = 0;
    virtual const std::string& PageName() const = 0;
    virtual void SetPageName(std::string name) = 0;
    virtual UIShowType ShowType() const = 0;
    virtual void SetShowType(UIShowType type) = 0;
    virtual engine::Canvas* GetCanvas() = 0;
    virtual UICloseMode CloseMode() const = 0;
    virtual bool Cacheable() const = 0;
    virtual void ResetVisualState() = 0;

    // Part of the contract though nothing uses them: pages are the same when they are the same object.
    static bool Equals(const IUserInterface* x, const IUserInterface* y) { return x == y; }
    static size_t GetHashCode(const IUserInterface* page) { return std::hash<const IUserInterface*>()(page); }

protected:
    IUserInterface() = default;
};

} // namespace Zolt::UI::Controller
