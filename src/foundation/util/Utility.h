#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/task/Routine.h"

#include <algorithm>
#include <chrono>
#include <compare>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
class Camera;
class Canvas;
class GameObject;
class SpriteRenderer;
} // namespace engine

namespace foundation {

struct Vector2Int {
    int x = 0;
    int y = 0;
    bool operator==(const Vector2Int&) const = default;
};

class Utility {
public:
    // Persian countdown text of a time span: days, hours, minutes or seconds as the span's size calls for, with
    // `timeToWhat` after the longer forms; "00:00:00" for a span of zero or less.
    static std::string FormatCountdown(std::chrono::nanoseconds ts, std::string_view timeToWhat);

    // Name-value pairs "[?&](\w[\w.]*)=([^?&]+)" of the address's path and query, \w taken as Unicode word
    // characters. Never throws: a name that comes again keeps its first value and the repeat is logged.
    static std::map<std::string, std::string> ParseQueryString(std::string_view uri);

    // Sets the renderer's sorting order when there is a renderer.
    static void SetSpriteSorting(engine::SpriteRenderer* spriteRenderer, int order);
    // A sprite over the same texture and region with the given normalised pivot.
    static engine::SpritePtr CreateSpriteWithNewPivot(const engine::SpritePtr& sprite, engine::Vector2 pivot);
    // A frame-stepped routine for a behaviour to run: after `delay` seconds plays `stateName` in the first layer
    // of the animator that has it, waits that state's length, then calls `onComplete`.
    static engine::Routine PlayAnimation(float delay, engine::Animator* animator, std::string stateName,
                                         std::function<void()> onComplete);
    // The system copy buffer.
    static std::string Clipboard();
    static void SetClipboard(const std::string& text);
    // Pixels of the screen as canvas units of a canvas scaled with the screen size (truncated); the values
    // truncated for any other canvas.
    static Vector2Int ConvertPixelToCanvasSize(engine::Canvas* canvas, float pixelWidth, float pixelHeight);
    // The world point under the screen's centre at the main camera's near plane, through `camera`.
    static engine::Vector3 GetScreenCenterWorldPositon(engine::Camera* camera);
    // (width / 2, -height / 2, 0) of the canvas's rectangle; zero and an error line without a canvas.
    static engine::Vector3 GetCanvasCenterPositon(engine::Canvas* canvas);
    // A frame-stepped routine: asks the download size of each address in turn, then reports whether any of them
    // has to be downloaded (true for an empty list and for an address whose size cannot be had).
    static engine::Routine NeedToDownload(std::vector<std::string> dependencies, std::function<void(bool)> OnResult);
    // Every sprite renderer of the tree gets the sorting layer and its order raised by `offsetOrder`.
    static void ChangeSortingLayerRecursively(engine::GameObject* root, const std::string& sortingLayerName,
                                              int offsetOrder);
    static void ChangeLayerRecursively(engine::GameObject* root, const std::string& layerName);
    static void ChangeRendererColorRecursively(engine::GameObject* root, engine::Color color);

    // The element after the first one that compares equal to `item`, or the default when `item` is the last
    // or absent; says which on the console.
    template <class T>
    requires std::three_way_comparable<T>
    static T GetNextItemOf(const std::vector<T>& items, const T& item) {
        const auto found = std::find_if(items.begin(), items.end(), [&](const T& x) { return (x <=> item) == 0; });
        if (found == items.end()) {
            WriteConsoleLine("Current person not found.");
            return T{};
        }
        if (std::next(found) == items.end()) {
            WriteConsoleLine("No next person available.");
            return T{};
        }
        std::ostringstream line;
        line << "Next person: " << *std::next(found);
        WriteConsoleLine(line.str());
        return *std::next(found);
    }

    // Reverses the array in place.
    template <class T> static void RevertItems(std::vector<T>& array) { std::reverse(array.begin(), array.end()); }

    // An element at a uniformly drawn index from the engine's random source; the default for an empty array.
    template <class T> static T GetRandom(const std::vector<T>& arr) {
        if (arr.empty()) {
            return T{};
        }
        return arr[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(arr.size())))];
    }

    // Swaps each element in turn with one at an index drawn from the whole array. Not Fisher-Yates: the
    // resulting order follows from exactly this procedure.
    template <class T> static void Shuffle(std::vector<T>& array) {
        const int length = static_cast<int>(array.size());
        for (int i = 0; i < length; ++i) {
            const int j = engine::Random::Range(0, length);
            std::swap(array[static_cast<std::size_t>(i)], array[static_cast<std::size_t>(j)]);
        }
    }

private:
    static void WriteConsoleLine(std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
};

} // namespace foundation
