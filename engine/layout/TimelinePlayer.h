// Plays the named timelines of one loaded layout file.
//
// Each `<track>` of the file becomes, when its timeline plays, a sequence of the engine's timed
// actions on its node (moves, scales, rotations, fades, eased as the keys say, and instant
// changes for visibility and sprite frames), so timelines run on the game's clock like any other
// action. A finishing action on the file's root tells the listener the timeline's name once
// the whole duration has passed.
//
// The player is made by the LayoutReader; the screen that wants to play timelines keeps it
// (RefPtr) for as long as its root lives. It keeps the animated nodes alive but not the root.
//
// Timelines are not a clock of their own: `TimelinePlayer::play` turns each track of the
// timeline into a sequence of the engine's actions on its node (eased with `TimelineEase`), plus
// one on the root that ends the timeline and tells the listener. So they run on the virtual
// clock like everything else, and stopping or replacing a timeline stops exactly those actions.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/layout/LayoutDocument.h"

#include <string>
#include <vector>

namespace sugar {

class Action;
class Node;
class TimelineListener;

class TimelinePlayer : public Ref {
public:
    // The tag of every action a timeline runs on its nodes.
    static constexpr int kActionTag = 0x7153;

    static TimelinePlayer* create(Node* root, std::vector<LayoutTimeline> timelines);
    bool init(Node* root, std::vector<LayoutTimeline> timelines);

    // Makes `node` follow `track` (its positions resolved against `parentSize`).
    void addTrack(Node* node, const Size& parentSize, const LayoutTrack& track);
    // Keeps the player of a file included by this one alive as long as this one.
    void adopt(TimelinePlayer* nested);

    // Starts the timeline of that name, stopping the one that runs; false (and an error
    // logged) when the file has no timeline of that name.
    bool play(const std::string& name);
    // Stops the running timeline where it is, without telling the listener.
    void stop();

    // The name of the running timeline, "" when none runs.
    const std::string& runningTimeline() const { return running_; }
    bool isPlaying() const { return !running_.empty(); }
    // The names of the file's timelines, in file order.
    std::vector<std::string> timelineNames() const;
    // The duration of the timeline of that name, 0 when there is none.
    float duration(const std::string& name) const;

    // Who hears of finished timelines (not retained; the file's root when it listens).
    void setListener(TimelineListener* listener) { listener_ = listener; }
    TimelineListener* listener() const { return listener_; }

    Node* root() const { return root_; }

private:
    struct Binding {
        Node* node = nullptr;
        RefPtr<Ref> keepAlive; // the node, unless it is the root
        Size parentSize;
        LayoutTrack track;
    };
    struct Started {
        Node* node;
        RefPtr<Action> action;
    };

    void finished(unsigned generation);
    static void setAtKey(Node* node, TrackProperty property, const LayoutValue& value,
                         const Size& parentSize);
    Action* actionFor(const Binding& binding);

    Node* root_ = nullptr;
    std::vector<LayoutTimeline> timelines_;
    std::vector<Binding> bindings_;
    std::vector<RefPtr<TimelinePlayer>> nested_;
    std::vector<Started> started_;
    std::string running_;
    unsigned generation_ = 0;
    TimelineListener* listener_ = nullptr;
};

} // namespace sugar
