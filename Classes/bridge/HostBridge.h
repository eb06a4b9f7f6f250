// The message bridge between the game and its host (the Android activity, or the desktop
// program in its place).
//
// Game to host: send() turns a message name and its text parameters into one JSON object,
//   {"calling_method_name": NAME, "calling_method_params": {KEY: VALUE, ...}}
// (the parameters object is always there, empty when there are none) and hands the text to the
// outlet the host installed. Nothing comes back; a message that expects an answer names the
// callback in its "to_be_called" parameter.
// Host to game: receive() takes a JSON object of the same shape and calls every callback
// registered under that name (callbacks are registered by group), in registration order, on the
// main thread (posted when the message comes from another thread or inside send()), with the
// parameters as a map (null when the message has none). Only callbacks whose target node is part
// of the running scene run. Format and rules: docs/host.md. The outlet and the registrations are
// the current game context's (Classes/bridge/HostServices.h).
//
// Everything but receive() is for the main thread. The listeners of finished shares are in
// ShareCallback.h.
#pragma once

#include "Classes/bridge/TextPairs.h"

#include "engine/base/Value.h"

#include <functional>
#include <string>

namespace sugar {
class Node;
}

class HostBridge {
public:
    // Takes the JSON text of each message sent.
    using Outlet = std::function<void(const std::string& json)>;
    // A host callback: the entry's target and the message parameters (null when none).
    using Callback = std::function<void(sugar::Node* target, const sugar::ValueMap* data)>;

    // Sends a message to the host; the caller continues at once. A message whose texts are not
    // UTF-8 is logged and not sent.
    static void send(const std::string& name, const TextPairs& params = {});
    // The JSON text send() hands to the outlet; empty when a text is not UTF-8 (logged).
    static std::string encode(const std::string& name, const TextPairs& params);
    // Installs where messages go (the desktop program, the JNI host, a test recorder).
    // Null restores the default, which logs each message.
    static void setOutlet(Outlet outlet);

    // Registers `callback` for the host callback `name`, under `group` (usually the name of the
    // layer that registers it), to be run on `target`. The target is not retained: its owner
    // unregisters the group before the target goes away.
    static void registerCallback(const std::string& group, const std::string& name,
                                 Callback callback, sugar::Node* target);
    // The same for a member function of the target taking (node, data).
    template <class T>
    static void registerCallback(const std::string& group, const std::string& name,
                                 void (T::*method)(sugar::Node*, const sugar::ValueMap*),
                                 T* target) {
        registerCallback(
            group, name,
            [target, method](sugar::Node* node, const sugar::ValueMap* data) {
                (target->*method)(node, data);
            },
            target);
    }
    // Removes every callback registered under `group`.
    static void unregisterGroup(const std::string& group);
    // How many callbacks are registered under `name`.
    static int callbackCount(const std::string& name);

    // A message from the host, from any thread. On the main thread it is delivered at once;
    // from another thread, or from an outlet answering inside send(), it is posted to the main
    // queue and delivered at the next frame. Returns false, with a logged error, for a message
    // that is not a JSON object, has no text "calling_method_name", or has
    // "calling_method_params" that is neither an object nor null; such a message is dropped.
    static bool receive(const std::string& json);
};
