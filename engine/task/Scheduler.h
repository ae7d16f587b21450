#pragma once

#include <coroutine>
#include <functional>

// The waiting lists the frame loop works through. Every suspended coroutine waits in exactly one node; a node that
// is destroyed (its coroutine frame freed) leaves its list by itself, so nothing is ever resumed after it is gone.
namespace engine::detail {

class NodeList;

class Node {
public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    virtual ~Node();

    bool Linked() const { return list_ != nullptr; }
    void Unlink();

    // Checked once per frame while the node waits in a frame list; true resumes it.
    virtual bool Ready() { return true; }
    // Resumes whoever waits; the node has already left its list.
    virtual void Fire() = 0;
    // The list is going away without firing the node.
    virtual void Abandon() {}

    // The frame in which the node started waiting; frame lists resume it on a later frame only.
    int frame = 0;

private:
    friend class NodeList;
    bool marker_ = false;
    Node* prev_ = nullptr;
    Node* next_ = nullptr;
    NodeList* list_ = nullptr;
};

// A node that resumes a coroutine.
class ResumeNode : public Node {
public:
    std::coroutine_handle<> handle;
    void Fire() override { handle.resume(); }
};

class NodeList {
public:
    NodeList();
    ~NodeList();
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    void PushBack(Node* node);
    bool Empty() const { return head_.next_ == &head_; }
    Node* PopFront();
    // Fires, in order, every node that waited since before `frame` and is Ready, leaving the others in place.
    // Nodes added meanwhile wait for the next pass.
    void RunFrame(int frame);
    // Abandons every node.
    void AbandonAll();

private:
    friend class Node;
    struct Marker final : Node {
        Marker() { marker_ = true; }
        bool Ready() override { return false; }
        void Fire() override {}
    };
    void InsertAfter(Node* at, Node* node);
    void Remove(Node* node);

    Marker head_;
    Node* examining_ = nullptr;
};

// Puts the scheduler's phases into the frame loop (once; the scheduler and the live-frame list call it).
void InstallTaskStages();

// The frame loop's lists: update-phase waits, end-of-frame waits and continuations handed to the next task phase.
class Scheduler {
public:
    static Scheduler& Get();

    // Waits checked in the update phase (delays, next frame, wait-until).
    void AddUpdate(Node* node);
    void AddEndOfFrame(Node* node);
    // Resumed in the next task phase, whatever frame it was queued in.
    void Post(Node* node);

    void RunTaskPhase(int frame);
    void RunEndOfFrame(int frame);
    // Forgets every waiter (the frame loop is going away).
    void Clear();

private:
    NodeList update_;
    NodeList endOfFrame_;
    NodeList posted_;
};

} // namespace engine::detail
