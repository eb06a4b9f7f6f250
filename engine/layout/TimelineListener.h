// Hears when a layout file's timeline has played to its end.
#pragma once

#include <string>

namespace sugar {

class TimelineListener {
public:
    virtual ~TimelineListener() = default;

    // Called when the timeline of that name has run its whole duration (not when it was
    // stopped or replaced). The player is idle by then, so playing the next timeline from
    // here works.
    virtual void onTimelineFinished(const std::string& name) = 0;
};

} // namespace sugar
