#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

// Multicast event: handlers run in subscription order. A handler may unsubscribe itself or others during a
// raise; an unsubscribed handler is not called again, not even later in the same raise. Handlers added
// during a raise run from the next raise on.
template <typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Subscribe(Handler handler) {
        const Token token = nextToken++;
        entries.push_back({token, std::move(handler), true});
        return token;
    }

    void Unsubscribe(Token token) {
        for (auto& e : entries) {
            if (e.token == token) {
                e.live = false;
            }
        }
        if (raising == 0) {
            Compact();
        }
    }

    bool HasHandlers() const {
        return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.live; });
    }

    void Raise(Args... args) {
        ++raising;
        const size_t count = entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (!entries[i].live) {
                continue;
            }
            Handler handler = entries[i].handler; // the list may grow while it runs
            handler(args...);
        }
        if (--raising == 0) {
            Compact();
        }
    }

private:
    struct Entry {
        Token token;
        Handler handler;
        bool live;
    };

    void Compact() {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.live; }),
                      entries.end());
    }

    std::vector<Entry> entries;
    Token nextToken = 1;
    int raising = 0;
};

} // namespace sim
