/*
 * Stateless helpers for countdown text, query strings, sprites, layers, canvas measurements and
 * the clipboard. Most calls finish at once and tolerate a null object by returning a neutral value
 * or doing nothing. The animation and download helpers are routines instead: they suspend between
 * steps and report through a callback, so their arguments are held by value. Query parsing first
 * cuts the address down to its path and query, then measures candidate names with the Unicode word
 * test. The tree helpers resolve a layer name once and then apply the result to the whole
 * hierarchy.
 */
#include "foundation/util/Utility.h"

#include "foundation/util/Utf8.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/input/Clipboard.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldRenderers.h"

#include <algorithm>

namespace foundation {
namespace {

// The path and query of an absolute address (no scheme, authority or fragment); a relative one is used as it is,
// less its fragment.
std::string_view PathAndQuery(std::string_view uri) {
    std::string_view rest = uri;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
        // The authority may end directly in a query or fragment, so all three delimiters are
        // tried; with none of them there is nothing left to parse.
        const std::size_t pathStart = rest.find_first_of("/?#");
        rest = pathStart == std::string_view::npos ? std::string_view{} : rest.substr(pathStart);
    }
    // Without a '#', find returns npos and substr keeps the whole rest.
    return rest.substr(0, rest.find('#'));
}

// Length of the run of [\w.] at pos that starts with \w, or 0.
std::size_t NameLength(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size()) {
        const Utf8::CodePoint cp = Utf8::Decode(text, end);
        const bool word = Utf8::IsWordChar(cp.value);
        // A dot is accepted only after the first character, so "a.b=1" measures 3 and ".a=1"
        // measures 0. A malformed byte decodes to U+FFFD, which is no word character, and ends the
        // name.
        if (!word && (end == pos || cp.value != U'.')) {
            break;
        }
        end += cp.length;
    }
    return end - pos;
}

} // namespace

std::string Utility::FormatCountdown(std::chrono::nanoseconds ts, std::string_view timeToWhat) {
    using namespace std::chrono;
    if (ts <= nanoseconds::zero()) {
        return "00:00:00";
    }
    // The fraction of a second is dropped, so a span of half a second gets past the zero check
    // above and shows as 0 seconds.
    const auto totalSeconds = duration_cast<seconds>(ts).count();
    const long long days = totalSeconds / 86400;
    const long long hours = totalSeconds / 3600 % 24;
    const long long minutes = totalSeconds / 60 % 60;
    const long long secs = totalSeconds % 60;
    // Smaller units disappear as the span grows: hours from two days on, minutes from three hours
    // on. A span of 90061 seconds is 1 day, 1 hour, 1 minute and 1 second, and shows only the day
    // and the hour.
    if (days >= 2) {
        return engine::Format("{0:D0} روز {1}", days, timeToWhat);
    }
    if (days == 1) {
        return engine::Format("{0:D0} روز {1:D0} ساعت {2}", days, hours, timeToWhat);
    }
    if (hours >= 3) {
        return engine::Format("{0:D0} ساعت {1}", hours, timeToWhat);
    }
    if (hours >= 1) {
        return engine::Format("{0:D0} ساعت {1:D0} دقیقه {2}", hours, minutes, timeToWhat);
    }
    if (minutes >= 1) {
        return engine::Format("{0:D0} دقیقه {1:D2} ثانیه", minutes, secs);
    }
    return engine::Format("{0:D0} ثانیه", secs);
}

std::map<std::string, std::string> Utility::ParseQueryString(std::string_view uri) {
    const std::string_view text = PathAndQuery(uri);
    std::map<std::string, std::string> result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '?' && text[pos] != '&') {
            ++pos;
            continue;
        }
        const std::size_t nameStart = pos + 1;
        const std::size_t nameLength = NameLength(text, nameStart);
        const std::size_t equals = nameStart + nameLength;
        if (nameLength == 0 || equals >= text.size() || text[equals] != '=') {
            // A failed candidate advances by a single byte, so the scan goes on to the next
            // delimiter instead of giving up on the text.
            ++pos;
            continue;
        }
        const std::size_t valueEnd = std::min(text.find_first_of("?&", equals + 1), text.size());
        // An empty value yields no entry: in "?a=1&b=&c=2" the scan stores a, passes over b and
        // still finds c at the following '&'.
        if (valueEnd == equals + 1) {
            ++pos;
            continue;
        }
        std::string name(text.substr(nameStart, nameLength));
        std::string value(text.substr(equals + 1, valueEnd - equals - 1));
        // The name is copied into the map rather than moved, because the warning still needs it
        // when the insertion is refused.
        if (!result.emplace(name, std::move(value)).second) {
            engine::Log::Warning("[Utility] ParseQueryString: repeated parameter '" + name +
                                 "' ignored, the first value is kept");
        }
        // Stops on the delimiter, not after it, since that same character has to open the next
        // pair.
        pos = valueEnd;
    }
    return result;
}

namespace {

std::string VectorText(engine::Vector3 v) {
    return engine::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z);
}

} // namespace

void Utility::SetSpriteSorting(engine::SpriteRenderer* spriteRenderer, int order) {
    if (spriteRenderer) {
        spriteRenderer->sortingOrder = order;
    }
}

engine::SpritePtr Utility::CreateSpriteWithNewPivot(const engine::SpritePtr& sprite, engine::Vector2 pivot) {
    return sprite ? sprite->WithPivot({pivot.x, pivot.y}) : nullptr;
}

engine::Routine Utility::PlayAnimation(float delay, engine::Animator* animator, std::string stateName,
                                       std::function<void()> onComplete) {
    // The animator may go away during the delay, so it is held through a Ref and tested only after
    // the wait.
    engine::Ref<engine::Animator> target(animator);
    co_await engine::WaitForSeconds(delay);
    if (!target || stateName.empty()) {
        engine::Log::Info("Animator or state name is not set.");
        // Each way out of the routine calls the callback, including a missing animator or state,
        // so a caller waiting on it can continue.
        if (onComplete) {
            onComplete();
        }
        co_return;
    }
    const int hash = engine::AnimatorNameHash(stateName);
    // Layers are searched from 0 upwards and the first match ends the routine, so a state present
    // in several layers plays in the lowest one only.
    for (int layer = 0; layer < target->LayerCount(); ++layer) {
        if (target->HasState(layer, hash)) {
            engine::Log::Info(engine::Format("State '{0}' exists in layer {1}.", stateName, layer));
            target->Play(hash, layer);
            const float length = target->GetCurrentAnimatorStateInfo(layer).length;
            co_await engine::WaitForSeconds(length);
            if (onComplete) {
                onComplete();
            }
            co_return;
        }
    }
    engine::Log::Info("State '" + stateName + "' does not exist in any layer.");
    if (onComplete) {
        onComplete();
    }
}

std::string Utility::Clipboard() { return engine::Clipboard::Get(); }

void Utility::SetClipboard(const std::string& text) { engine::Clipboard::Set(text); }

Vector2Int Utility::ConvertPixelToCanvasSize(engine::Canvas* canvas, float pixelWidth, float pixelHeight) {
    // Converting a float outside the int range is undefined behaviour, so the value is clamped to
    // two thousand million either way, just inside a 32-bit int.
    auto truncate = [](float v) { return static_cast<int>(std::trunc(std::clamp(v, -2.0e9f, 2.0e9f))); };
    const engine::CanvasScaler* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    // The zero tests protect the divisions by the reference resolution below.
    if (!scaler || scaler->uiScaleMode != engine::CanvasScaler::ScaleMode::ScaleWithScreenSize ||
        scaler->referenceResolution.x == 0 || scaler->referenceResolution.y == 0) {
        return {truncate(pixelWidth), truncate(pixelHeight)};
    }
    // The canvas's rectangle in screen pixels.
    const engine::Vector2 size = canvas->Rect()->Size() * canvas->ScaleFactor();
    const float byWidth = size.x / scaler->referenceResolution.x;
    const float byHeight = size.y / scaler->referenceResolution.y;
    // Linear blend from the width ratio at match 0 to the height ratio at match 1. A 2160 by 2880
    // canvas with a 1080 by 1920 reference has ratios 2 and 1.5, so a match of 0.5 gives 1.75.
    const float factor = byWidth + engine::Mathf::Clamp01(scaler->matchWidthOrHeight) * (byHeight - byWidth);
    return {truncate(pixelWidth * factor), truncate(pixelHeight * factor)};
}

engine::Vector3 Utility::GetScreenCenterWorldPositon(engine::Camera* camera) {
    engine::Camera* main = engine::Camera::Main();
    engine::Camera* through = camera ? camera : main;
    if (!through) {
        return {};
    }
    // The main camera's near plane applies even when another camera was passed; that camera's own
    // plane is used only when there is no main camera.
    const float near = main ? main->nearClipPlane : through->nearClipPlane;
    // The halves are integer divisions, so a width of 1081 pixels gives 540.
    const auto w = through->ScreenToWorld({static_cast<float>(through->PixelWidth() / 2),
                                           static_cast<float>(through->PixelHeight() / 2), near});
    const engine::Vector3 world{w.x, w.y, w.z};
    engine::Log::Info("Center of the screen in world position: " + VectorText(world));
    return world;
}

engine::Vector3 Utility::GetCanvasCenterPositon(engine::Canvas* canvas) {
    if (!canvas) {
        engine::Log::Error("Canvas is not assigned.");
        return {};
    }
    const engine::Vector2 size = canvas->Rect()->Size();
    // Only the rectangle's size counts: 1920 by 1080 gives (960, -540, 0).
    const engine::Vector3 center{size.x * 0.5f, size.y * -0.5f, 0};
    engine::Log::Info("Center of the Canvas in world position: " + VectorText(center));
    return center;
}

engine::Routine Utility::NeedToDownload(std::vector<std::string> dependencies, std::function<void(bool)> OnResult) {
    bool need = dependencies.empty();
    for (const std::string& key : dependencies) {
        // The wait comes before every address, even once the answer is settled, so ten addresses
        // take at least ten frames though the queries themselves stop at the first hit.
        co_await engine::WaitNextFrame(); // one size query a frame
        engine::ContentCatalogue& catalogue = engine::ContentCatalogue::Shared();
        // One address that must be downloaded is enough: the answers are combined, not just the last one kept.
        need = need || !catalogue.KeyExists(key) || catalogue.DownloadSize(key) > 0;
    }
    if (OnResult) {
        OnResult(need);
    }
}

void Utility::ChangeSortingLayerRecursively(engine::GameObject* root, const std::string& sortingLayerName,
                                            int offsetOrder) {
    if (!root) {
        return;
    }
    const int layer = engine::SortingLayers::IdOf(sortingLayerName);
    root->ForEachInTree([&](engine::GameObject& go) {
        if (auto* r = go.GetComponent<engine::SpriteRenderer>()) {
            r->sortingLayerID = layer;
            // The offset is added to the current order, which keeps the sprites' relative order;
            // calling again shifts them again.
            r->sortingOrder += offsetOrder;
        }
    });
}

void Utility::ChangeLayerRecursively(engine::GameObject* root, const std::string& layerName) {
    if (!root) {
        engine::Log::Error("changing layer root is null");
        return;
    }
    const int layer = engine::LayerMask::NameToLayer(layerName);
    // An unknown name is caught before the tree is touched, so a failed call leaves every layer as
    // it was.
    if (layer < 0) {
        engine::Log::Error("changing layer: there is no layer named " + layerName);
        return;
    }
    root->SetLayerRecursively(layer);
}

void Utility::ChangeRendererColorRecursively(engine::GameObject* root, engine::Color color) {
    if (!root) {
        return;
    }
    root->ForEachInTree([&](engine::GameObject& go) {
        if (auto* r = go.GetComponent<engine::SpriteRenderer>()) {
            r->color = color;
        }
    });
}

} // namespace foundation
