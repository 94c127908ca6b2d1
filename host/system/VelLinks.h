// VelLinks: doubly linked lists threaded through their nodes' own members, for lists that are
// joined and left by the thousand (a widget's children, a command's subscriptions): a node joins
// or leaves in constant time wherever it is, and no list needs memory of its own.
//
// `Previous` and `Next` name the node's two link members. A list is known by its first node,
// and for lists that grow at the back also by its last; an unlinked node's links are null.
#pragma once

template <class Node, Node* Node::*Previous, Node* Node::*Next> struct VelLinks {
    /// Puts `node` first in the list that starts at `first`.
    static void PushFront(Node*& first, Node* node) {
        node->*Previous = nullptr;
        node->*Next = first;
        if (first)
            first->*Previous = node;
        first = node;
    }
    /// Puts `node` last in the list from `first` to `last`.
    static void PushBack(Node*& first, Node*& last, Node* node) {
        node->*Previous = last;
        node->*Next = nullptr;
        (last ? last->*Next : first) = node;
        last = node;
    }
    /// Takes `node` out of the list that starts at `first`.
    static void Unlink(Node*& first, Node* node) {
        Node* const previous = node->*Previous;
        Node* const next = node->*Next;
        (previous ? previous->*Next : first) = next;
        if (next)
            next->*Previous = previous;
        node->*Previous = nullptr;
        node->*Next = nullptr;
    }
    /// Takes `node` out of the list from `first` to `last`.
    static void Unlink(Node*& first, Node*& last, Node* node) {
        Node* const previous = node->*Previous;
        Node* const next = node->*Next;
        (previous ? previous->*Next : first) = next;
        (next ? next->*Previous : last) = previous;
        node->*Previous = nullptr;
        node->*Next = nullptr;
    }
};
