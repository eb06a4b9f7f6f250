// The host's end of the game's message bridge on the desktop: every message is logged and kept
// for the dump; a message that names a callback ("to_be_called") is answered by calling it back
// on a later frame, and a share is reported finished (code 200) to the share listeners.
#pragma once

#include <string>
#include <vector>

namespace desktop {

class DesktopHost {
public:
    // Takes one game-to-host message (JSON text).
    void receive(const std::string& json);
    // Every message received since start, in order.
    const std::vector<std::string>& messages() const { return messages_; }

    // The host-to-game message that calls `callback` with `params` (JSON text put in as
    // written; empty for none).
    static std::string callbackMessage(const std::string& callback, const std::string& params);

private:
    std::vector<std::string> messages_;
};

} // namespace desktop
