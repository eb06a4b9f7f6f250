/*
 * Plays the named timelines of a layout by running actions on its nodes. Tracks are added first,
 * each with its node and parent size; play then puts every matching track at its first key, starts
 * a sequence for its remaining keys, and runs a timer on the root for the timeline's duration.
 * When the timer ends, the player goes idle and tells the listener. A generation counter, raised
 * by both play and stop, lets a finishing step see that its run is over.
 */
#include "engine/layout/TimelinePlayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/layout/TimelineEase.h"
#include "engine/layout/TimelineListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace sugar {

TimelinePlayer* TimelinePlayer::create(Node* root, std::vector<LayoutTimeline> timelines) {
    return createAutoreleased<TimelinePlayer>(root, std::move(timelines));
}

bool TimelinePlayer::init(Node* root, std::vector<LayoutTimeline> timelines) {
    root_ = root;
    timelines_ = std::move(timelines);
    return root_ != nullptr;
}

void TimelinePlayer::addTrack(Node* node, const Size& parentSize, const LayoutTrack& track) {
    Binding b;
    b.node = node;
    // Other nodes are kept alive by their binding, but the root is not. The root runs the
    // finishing step, which holds this player, so a reference back would close a cycle during
    // play.
    if (node != root_) b.keepAlive = node;
    // Positions are resolved against this stored size, so a later change of the parent's size is
    // not followed.
    b.parentSize = parentSize;
    b.track = track;
    bindings_.push_back(std::move(b));
}

void TimelinePlayer::adopt(TimelinePlayer* nested) {
    // The nested player is only stored here; play and stop do not pass their calls on to it.
    if (nested && nested != this) nested_.emplace_back(nested);
}

std::vector<std::string> TimelinePlayer::timelineNames() const {
    std::vector<std::string> names;
    for (const auto& t : timelines_) names.push_back(t.name);
    return names;
}

float TimelinePlayer::duration(const std::string& name) const {
    for (const auto& t : timelines_)
        if (t.name == name) return t.duration;
    // An unknown name gives 0, the same answer as a timeline of zero length.
    return 0;
}

// Applies one key at once. play uses it for the first key of each track, and the steps for
// visibility and frames use it for the later ones.
void TimelinePlayer::setAtKey(Node* node, TrackProperty property, const LayoutValue& value,
                              const Size& parentSize) {
    switch (property) {
    case TrackProperty::Position:
        node->setPosition(value.asCoords().resolve(parentSize));
        break;
    case TrackProperty::Scale:
        node->setScaleX(value.asPair().x);
        node->setScaleY(value.asPair().y);
        break;
    case TrackProperty::Rotation:
        node->setRotation(value.asFloat());
        break;
    case TrackProperty::Opacity:
        node->setOpacity(static_cast<uint8_t>(value.asInt()));
        break;
    case TrackProperty::Visible:
        node->setVisible(value.asBool());
        break;
    case TrackProperty::Frame:
        // A frame of a loaded sheet, else the image of that name; the sprite logs neither.
        if (auto* sprite = dynamic_cast<Sprite*>(node)) sprite->setSpriteFrame(value.asText());
        break;
    }
}

Action* TimelinePlayer::actionFor(const Binding& b) {
    const auto& keys = b.track.keys;
    const bool eased =
        b.track.property != TrackProperty::Visible && b.track.property != TrackProperty::Frame;
    std::vector<FiniteTimeAction*> steps;
    if (keys.front().time > 0) steps.push_back(DelayTime::create(keys.front().time));
    for (size_t i = 1; i < keys.size(); ++i) {
        const float dt = keys[i].time - keys[i - 1].time;
        const LayoutValue& v = keys[i].value;
        // Visibility and frames cannot be blended, so the step waits out the gap and then switches
        // at the key's time.
        if (!eased) {
            if (dt > 0) steps.push_back(DelayTime::create(dt));
            // The step runs after this call has returned, so everything it needs is captured by
            // value. The node is a raw pointer, which fits because that same node runs the action.
            Node* node = b.node;
            TrackProperty property = b.track.property;
            Size parentSize = b.parentSize;
            steps.push_back(CallFunc::create(
                [node, property, v, parentSize] { setAtKey(node, property, v, parentSize); }));
            continue;
        }
        FiniteTimeAction* to = nullptr;
        switch (b.track.property) {
        case TrackProperty::Position:
            to = MoveTo::create(dt, v.asCoords().resolve(b.parentSize));
            break;
        case TrackProperty::Scale:
            to = ScaleTo::create(dt, v.asPair().x, v.asPair().y);
            break;
        case TrackProperty::Rotation:
            // By the difference, not to the angle: keys 0 and 360 make a whole turn.
            to = RotateBy::create(dt, v.asFloat() - keys[i - 1].value.asFloat());
            break;
        case TrackProperty::Opacity:
            to = FadeTo::create(dt, static_cast<uint8_t>(v.asInt()));
            break;
        default:
            break;
        }
        // The span is shaped by the curve of the key it starts from, not the one it ends at.
        if (to) steps.push_back(TimelineEase::wrap(keys[i - 1].ease, to));
    }
    // A single key at time 0 needs no action, since setting it at the start is enough.
    if (steps.empty()) return nullptr;
    Action* action = Sequence::create(steps);
    if (action) action->setTag(kActionTag);
    return action;
}

bool TimelinePlayer::play(const std::string& name) {
    const LayoutTimeline* timeline = nullptr;
    for (const auto& t : timelines_)
        if (t.name == name) timeline = &t;
    if (!timeline) {
        SUGAR_LOGE("timeline: the layout has no timeline \"%s\"", name.c_str());
        return false;
    }
    // Comes after the lookup, so asking for an unknown timeline leaves the running one alone.
    stop();
    running_ = name;
    const unsigned generation = ++generation_;
    for (const auto& b : bindings_) {
        if (b.track.timeline != name || b.track.keys.empty()) continue;
        // The first value applies at once, even if its key comes later. Rotation depends on this:
        // its steps turn by differences, so they reach the keyed angles only from the first key's
        // angle.
        setAtKey(b.node, b.track.property, b.track.keys.front().value, b.parentSize);
        if (Action* action = actionFor(b)) {
            b.node->runAction(action);
            started_.push_back({b.node, action});
        }
    }
    // The finishing step holds the player, so a timeline plays to its end even when nobody
    // else keeps the player.
    RefPtr<TimelinePlayer> self(this);
    // The end follows the timeline's stated duration, not the last key, so tracks may finish
    // earlier.
    Action* end =
        Sequence::create({DelayTime::create(timeline->duration),
                          CallFunc::create([self, generation] { self->finished(generation); })});
    end->setTag(kActionTag);
    root_->runAction(end);
    return true;
}

void TimelinePlayer::stop() {
    if (running_.empty()) return;
    running_.clear();
    // A finishing step from the stopped run now carries an old number, and finished ignores it.
    ++generation_;
    for (auto& s : started_)
        if (!s.action->isDone()) s.node->stopAction(s.action);
    started_.clear();
    // Tracks on the root share this tag, so they are stopped one by one above; this call is for
    // the finishing step.
    root_->stopActionByTag(kActionTag);
}

void TimelinePlayer::finished(unsigned generation) {
    if (generation != generation_) return;
    RefPtr<TimelinePlayer> keep(this); // the listener may drop the last other reference
    // The name is moved to a local because the listener may start another timeline, which
    // overwrites running_.
    std::string name = std::move(running_);
    // A moved-from string has no guaranteed content, so it is cleared explicitly. An empty
    // running_ marks the player as idle before the listener is called.
    running_.clear();
    started_.clear();
    if (listener_) listener_->onTimelineFinished(name);
}

} // namespace sugar
