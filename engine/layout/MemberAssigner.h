// How a layout file's root (a screen or dialog class) receives the nodes the file names.
#pragma once

namespace sugar {

class Node;
class Ref;

class MemberAssigner {
public:
    virtual ~MemberAssigner() = default;

    // Called once for every node with a `member` attribute, after the whole tree is built and
    // before the node-loaded notification. `target` is the object the member belongs to (the
    // file's root, this object). Return true when the name is one of the class's members (even
    // if the node had the wrong kind and null was stored), false for names it does not know.
    // `bindMember` (MemberBinding.h) does the usual conversion in one line per member.
    virtual bool assignMember(Ref* target, const char* memberName, Node* node) = 0;
};

} // namespace sugar
