// One line per member in a screen's member assignment:
//
//     bool PauseLayer::assignMember(Ref* target, const char* name, Node* node) {
//         if (target != this) return false;
//         return sugar::bindMember(name, "layerButtons", node, layerButtons_) ||
//                sugar::bindMember(name, "lbSound", node, lbSound_) ||
//                sugar::bindMember(name, "lbMusic", node, lbMusic_);
//     }
//
// A node of the kind the member expects is stored with a reference taken (the old one
// released). A node of another kind logs the assertion line (the screen's source file and line
// of the binding, and where the node stands in its layout file), stores null and still answers
// true, so loading goes on and the screen can test for null.
#pragma once

#include "engine/base/Ref.h"

#include <cstring>
#include <typeinfo>

namespace sugar {

class Node;

// Logs the assertion line for a member whose node is not the kind the code expects; `file` and
// `line` are where the binding is written (filled in by the compiler at the call, which works
// with every compiler we build with, clang 14 included).
void reportWrongMemberKind(const char* member, Node* node, const std::type_info& expected,
                           const char* file, int line);

// When `memberName` is `wanted`: stores `node` as a T in `slot` (null when it is not one)
// and returns true. Otherwise leaves `slot` alone and returns false.
template <class T>
bool bindMember(const char* memberName, const char* wanted, Node* node, RefPtr<T>& slot,
                const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (!memberName || std::strcmp(memberName, wanted) != 0) return false;
    T* typed = dynamic_cast<T*>(node);
    if (node && !typed) reportWrongMemberKind(wanted, node, typeid(T), file, line);
    slot = typed;
    return true;
}

// The same for a plain pointer member that the class releases itself when it goes.
template <class T>
bool bindMember(const char* memberName, const char* wanted, Node* node, T*& slot,
                const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (!memberName || std::strcmp(memberName, wanted) != 0) return false;
    T* typed = dynamic_cast<T*>(node);
    if (node && !typed) reportWrongMemberKind(wanted, node, typeid(T), file, line);
    if (typed) typed->retain();
    if (slot) slot->release();
    slot = typed;
    return true;
}

} // namespace sugar
