#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kavo::Core {

// A string-to-string dictionary that keeps the order entries were first set (headers, parameters, form fields).
class OrderedDictionary {
public:
    OrderedDictionary() = default;
    OrderedDictionary(std::initializer_list<std::pair<std::string, std::string>> entries) {
        for (const auto& [k, v] : entries) {
            Set(k, v);
        }
    }
    void Set(const std::string& key, const std::string& value) {
        for (auto& e : entries_) {
            if (e.first == key) {
                e.second = value;
                return;
            }
        }
        entries_.emplace_back(key, value);
    }
    const std::string* Find(const std::string& key) const {
        for (const auto& e : entries_) {
            if (e.first == key) {
                return &e.second;
            }
        }
        return nullptr;
    }
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// `IRequest<>` is the request without reply type; `IRequest<T>` adds the reply handler.
template <class T = void>
class IRequest;

template <>
class IRequest<void> {
public:
    virtual ~IRequest() = default;
    virtual std::string Route() const = 0;
    virtual std::string ApiVersion() const = 0;
};

template <class T>
class IRequest : public IRequest<void> {
public:
    using ReplyType = T;
    // The caller's callback; may be empty.
    std::function<void(const T&)> onResponse;
    // Called by the HTTP core exactly once per sent request.
    virtual void OnResponse(const T& result) = 0;
};

class IRequestPostData {
public:
    virtual ~IRequestPostData() = default;
    // Unset and the empty text differ: an unset DELETE carries no body at all.
    std::optional<std::string> JSONData;
    // Kept for the interface; the JSON text always replaces a form, so it is never sent.
    std::optional<std::map<std::string, std::string>> FormData;
};

class IRequestGetData {
public:
    virtual ~IRequestGetData() = default;
    std::optional<OrderedDictionary> Params;
};

class IPutRequestData {
public:
    virtual ~IPutRequestData() = default;
    std::optional<std::string> JSONData;
};

class IDeleteRequestData {
public:
    virtual ~IDeleteRequestData() = default;
    std::optional<std::string> JSONData;
};

template <class T>
class IPostRequest : public IRequest<T>, public IRequestPostData {};
template <class T>
class IGetRequest : public IRequest<T>, public IRequestGetData {};
template <class T>
class IPutRequest : public IRequest<T>, public IPutRequestData {};
template <class T>
class IDeleteRequest : public IRequest<T>, public IDeleteRequestData {};

// A plain record of two strings (not the standard pair).
struct KeyValuePair {
    std::string key;
    std::string value;
};

} // namespace Kavo::Core
