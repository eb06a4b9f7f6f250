// Hands the Back key to every registered delegate, the most recently registered first.
// Layers register while they are in the running scene and have the Back key enabled.
//
// A desktop key (`Key`: Escape, Enter, Space, Tab, the arrows, Page Up/Down, with Shift) is
// offered to the delegates' keyPressed(), the latest first, until one uses it. InputRouter::key
// sends Return to the text receiver while one holds the keyboard, and turns an Escape nobody
// used into Back.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <memory>
#include <vector>

namespace sugar {

class KeypadDelegate;
enum class Key;

class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // Registers (a Ref delegate is held while registered); again does nothing.
    void addDelegate(KeypadDelegate* delegate);
    // Unregisters; safe during a dispatch (the delegate gets nothing more).
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;
    // Sends Back to every delegate registered when it came.
    void dispatchBack();
    // Offers a key to the delegates, the newest first, until one uses it; false when none did.
    bool dispatchKey(Key key, bool shift);
    // The pointer hovering at `at`, for the newest delegate.
    void dispatchHover(const Vec2& at);
    // The delegate that hears the pointer now (the newest), or null.
    KeypadDelegate* newest() const;

private:
    struct Handler {
        KeypadDelegate* delegate = nullptr;
        RefPtr<Ref> owner;
        bool dead = false;
    };
    void sweep();

    std::vector<std::shared_ptr<Handler>> handlers_; // newest last
    int dispatching_ = 0;
};

} // namespace sugar
