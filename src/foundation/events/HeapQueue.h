#pragma once

#include <cstddef>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Kavo::EventManager {

// Array binary min-heap with fixed tie rules: a pushed element equal to its parent stays below it, and when
// the root is replaced the right child wins a tie. Events due together therefore do not run first in first
// out. Pointer elements are compared through the objects they point at and found by identity.
template <class T> class HeapQueue {
public:
    HeapQueue() = default;

    int Count() const { return static_cast<int>(items.size()); }
    bool IsEmpty() const { return items.empty(); }

    const T& First() const { return Peek(); }
    const T& Peek() const {
        if (items.empty()) {
            throw std::out_of_range("HeapQueue is empty");
        }
        return items[0];
    }

    void Push(const T& item) {
        items.push_back(item);
        SiftDown(0, Count() - 1);
    }

    T Pop() {
        if (items.empty()) {
            throw std::out_of_range("HeapQueue is empty");
        }
        T last = items.back();
        items.pop_back();
        if (items.empty()) {
            return last;
        }
        T first = items[0];
        items[0] = last;
        SiftUp();
        return first;
    }

    void Clear() { items.clear(); }

    bool Contains(const T& item) const { return GetItemIndex(item) >= 0; }

    void Remove(const T& item) {
        const int index = GetItemIndex(item);
        if (index < 0) {
            return;
        }
        T last = items.back();
        items.pop_back();
        if (index < Count()) {
            items[static_cast<std::size_t>(index)] = last;
            Repair(index);
        }
    }

    int GetItemIndex(const T& item) const {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i] == item) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    static int Compare(const T& a, const T& b) {
        if constexpr (std::is_pointer_v<T>) {
            return a->CompareTo(*b);
        } else {
            return a.CompareTo(b);
        }
    }

    // Moves the element at pos toward the root while its parent compares greater.
    void SiftDown(int startpos, int pos) {
        T newitem = items[static_cast<std::size_t>(pos)];
        while (pos > startpos) {
            const int parentpos = (pos - 1) >> 1;
            const T& parent = items[static_cast<std::size_t>(parentpos)];
            if (Compare(parent, newitem) <= 0) {
                break;
            }
            items[static_cast<std::size_t>(pos)] = parent;
            pos = parentpos;
        }
        items[static_cast<std::size_t>(pos)] = newitem;
    }

    // Repairs the heap after the root was replaced.
    void SiftUp() { SiftUpFrom(0); }

    // Restores the order around one element whose key changed in place.
    void Repair(int index) {
        SiftUpFrom(index);
        SiftDown(0, index);
    }

private:
    // Moves the element at pos to a leaf, always along the smaller child (the right one on a tie), then back
    // toward pos.
    void SiftUpFrom(int pos) {
        const int startpos = pos;
        const int endpos = Count();
        T newitem = items[static_cast<std::size_t>(pos)];
        int childpos = 2 * pos + 1;
        while (childpos < endpos) {
            const int rightpos = childpos + 1;
            if (rightpos < endpos &&
                Compare(items[static_cast<std::size_t>(rightpos)], items[static_cast<std::size_t>(childpos)]) <= 0) {
                childpos = rightpos;
            }
            items[static_cast<std::size_t>(pos)] = items[static_cast<std::size_t>(childpos)];
            pos = childpos;
            childpos = 2 * pos + 1;
        }
        items[static_cast<std::size_t>(pos)] = newitem;
        SiftDown(startpos, pos);
    }

    std::vector<T> items;
};

} // namespace Kavo::EventManager
