// The host's end of the game's message bridge on the desktop. Every message is kept for the
// dump; what a phone's host would do, the desktop does where it can:
//   - "startFeedback", "startExchangeAd" (More Games, the exchange offer) and "startRate" open
//     the address set for them in the system's browser; without one the player gets a toast
//     that it is not available here (and a rating pays nothing);
//   - "startRec" opens its "apkurl" (web addresses only);
//   - "startShare" saves the share picture into the pictures folder ($XDG_PICTURES_DIR) and
//     says where; the share is reported finished (code 200);
//   - a message that names a callback ("to_be_called") is answered on a later frame.
// Messages the desktop does not act on are logged at debug level.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace desktop {

// The addresses the phone's buttons open on the desktop; empty: not available here.
struct HostLinks {
    std::string feedback;
    std::string moreGames; // More Games and the exchange offer
    std::string rate;
};

class DesktopHost {
public:
    DesktopHost();

    // Takes one game-to-host message (JSON text).
    void receive(const std::string& json);
    // Every message received since start, in order.
    const std::vector<std::string>& messages() const { return messages_; }
    // The addresses handed to the browser, in order.
    const std::vector<std::string>& opened() const { return opened_; }

    void setLinks(HostLinks links) { links_ = std::move(links); }
    // What opens an address (SDL_OpenURL in a window; headless runs only note it). True when
    // the system took it.
    void setOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
    // Where shared pictures go (default: picturesFolder()).
    void setPicturesFolder(std::string folder) { pictures_ = std::move(folder); }
    // What tells the player something (default: a toast on the running screen).
    void setNotifier(std::function<void(const std::string&)> notify) {
        notify_ = std::move(notify);
    }

    // The host-to-game message that calls `callback` with `params` (JSON text put in as
    // written; empty for none).
    static std::string callbackMessage(const std::string& callback, const std::string& params);
    // The user's pictures folder: $XDG_PICTURES_DIR, else the one user-dirs.dirs names, else
    // ~/Pictures.
    static std::string picturesFolder();

private:
    // Opens the address, or tells the player it is not here; true when opened.
    bool open(const std::string& address);
    void savePicture(const std::string& path);

    std::vector<std::string> messages_;
    std::vector<std::string> opened_;
    HostLinks links_;
    std::function<bool(const std::string&)> opener_;
    std::function<void(const std::string&)> notify_;
    std::string pictures_;
};

} // namespace desktop
