// A widget's own targeted, swallowing touch registration, kept in step with whether the
// widget wants touches and whether it is on screen (registered only while both hold).
#pragma once

namespace sugar {

class TouchDelegate;

class TouchRegistration {
public:
    explicit TouchRegistration(TouchDelegate* owner) : owner_(owner) {}
    ~TouchRegistration() { setOnScreen(false); }
    TouchRegistration(const TouchRegistration&) = delete;
    TouchRegistration& operator=(const TouchRegistration&) = delete;

    // Whether the widget wants touches (on by default).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The widget entered or left the running scene.
    void setOnScreen(bool onScreen);
    void setPriority(int priority);
    int priority() const { return priority_; }
    bool isRegistered() const { return registered_; }

private:
    void update();

    TouchDelegate* owner_;
    bool enabled_ = true, onScreen_ = false, registered_ = false;
    int priority_ = 0;
};

} // namespace sugar
