/*
 * Waiting coroutines sit in circular linked lists that never own their nodes. A frame pass walks a
 * list once, unlinking each node before firing it, so a resumed coroutine may free or requeue its
 * own node. The task phase runs posted continuations before update waits, and end-of-frame waits
 * have a separate pass.
 */
#include "engine/task/Scheduler.h"

#include "engine/core/FrameStages.h"
#include "engine/task/Task.h"

namespace engine::detail {

Node::~Node() { Unlink(); }

void Node::Unlink() {
    if (list_) {
        list_->Remove(this);
    }
}

NodeList::NodeList() {
    // The head links to itself when empty, so inserting and removing need no null checks.
    head_.prev_ = &head_;
    head_.next_ = &head_;
}

NodeList::~NodeList() { AbandonAll(); }

void NodeList::InsertAfter(Node* at, Node* node) {
    node->prev_ = at;
    node->next_ = at->next_;
    at->next_->prev_ = node;
    at->next_ = node;
    node->list_ = this;
}

void NodeList::Remove(Node* node) {
    // Tells RunFrame that the node it is checking has gone.
    if (node == examining_) {
        examining_ = nullptr;
    }
    node->prev_->next_ = node->next_;
    node->next_->prev_ = node->prev_;
    node->prev_ = node->next_ = nullptr;
    node->list_ = nullptr;
}

void NodeList::PushBack(Node* node) {
    // A node is in one list at most; adding it again moves it to the back.
    if (node->list_) {
        node->list_->Remove(node);
    }
    InsertAfter(head_.prev_, node);
}

Node* NodeList::PopFront() {
    if (Empty()) {
        return nullptr;
    }
    Node* n = head_.next_;
    Remove(n);
    return n;
}

void NodeList::RunFrame(int frame) {
    // The end marker bounds the pass and the cursor keeps the place. With A and B listed, the
    // order is A, cursor, B, end: if A destroys B, the cursor leads to end, and if A adds C, it
    // lands behind end and waits for the next pass.
    Marker end;
    InsertAfter(head_.prev_, &end);
    Marker cursor;
    Node* n = head_.next_;
    while (n != &end) {
        InsertAfter(n, &cursor);
        // Skips markers of a pass further up the stack. A node stamped 7 is passed over in
        // RunFrame(7) and can fire in RunFrame(8).
        if (!n->marker_ && n->frame < frame) {
            examining_ = n;
            bool ready = n->Ready();
            // Ready() may have destroyed the node (a predicate that stops its own routine).
            if (ready && examining_ == n) {
                Remove(n);
                examining_ = nullptr;
                n->Fire();
            }
            examining_ = nullptr;
        }
        n = cursor.next_;
        Remove(&cursor);
    }
    Remove(&end);
}

void NodeList::AbandonAll() {
    // Takes the front afresh each time, so Abandon may unlink other nodes.
    while (Node* n = PopFront()) {
        n->Abandon();
    }
}

void InstallTaskStages() {
    FrameStages& stages = Stages();
    if (stages.runTasks) {
        return;
    }
    stages.runTasks = [](int frame) { Scheduler::Get().RunTaskPhase(frame); };
    stages.runEndOfFrame = [](int frame) { Scheduler::Get().RunEndOfFrame(frame); };
    stages.clearTasks = [] {
        Scheduler::Get().Clear();
        DestroyLiveFrames();
    };
}

Scheduler& Scheduler::Get() {
    // Never destroyed: waiting nodes may still be listed when the process exits.
    static Scheduler* s = [] {
        InstallTaskStages();
        return new Scheduler();
    }();
    return *s;
}

void Scheduler::AddUpdate(Node* node) { update_.PushBack(node); }
void Scheduler::AddEndOfFrame(Node* node) { endOfFrame_.PushBack(node); }
void Scheduler::Post(Node* node) {
    // Lower than any real frame number, so the age test cannot hold the node back.
    node->frame = -1;
    posted_.PushBack(node);
}

void Scheduler::RunTaskPhase(int frame) {
    posted_.RunFrame(frame + 1); // everything queued before this phase, whatever frame it came in
    update_.RunFrame(frame);
}

// One is added so that waits begun in this frame fire in it: a node stamped 5 passes as 5 < 6.
void Scheduler::RunEndOfFrame(int frame) { endOfFrame_.RunFrame(frame + 1); }

void Scheduler::Clear() {
    update_.AbandonAll();
    endOfFrame_.AbandonAll();
    posted_.AbandonAll();
}

} // namespace engine::detail
