// The gift-code dialog over the main menu: the player types a friend's (or a promotional)
// code of eight characters and redeems it for coins at the online service, and sees their own
// code to hand to friends, which the service makes once per installation. A player cannot
// redeem their own code. Loaded from "EditBoxDialog.ccbi".
#pragma once

#include "Classes/ModalDialog.h"
#include "Classes/Screen.h"
#include "engine/ui/TextFieldListener.h"

#include <string>

namespace sugar {
class HttpClient;
class HttpResponse;
class Label;
class Layer;
class TextField;
} // namespace sugar

// The player's own code, exactly as the service made it (string, "" until it has).
constexpr const char* kMyCodeKey = "mycode";

class EditBoxDialog : public Screen<EditBoxDialog, ModalDialog>, public sugar::TextFieldListener {
public:
    // Tags of `rootSprite`'s children.
    enum Tag { kTagClose = 0, kTagRedeem = 1, kTagFieldPlace = 2, kTagOwnCode = 3 };
    // The length of a code, in bytes.
    static constexpr size_t kCodeLength = 8;
    // Sent with both requests.
    static constexpr const char* kAppId = "org.quenzolt.kip.wundo";
    // Local tags of the requests.
    static constexpr const char* kRedeemTag = "use_coupon";
    static constexpr const char* kCreateTag = "create_coupon";

    // Out of line: the text field is only declared here.
    EditBoxDialog();
    ~EditBoxDialog() override;

    void onButtonClicked(sugar::Ref* sender, unsigned event);
    // Return in the code field redeems the code, as the redeem button does.
    void editingReturn(sugar::TextField* field) override;
    // Redeems a code at the service, unless it is the player's own.
    void useCoupon(const std::string& code);
    // Shows the stored own code, or asks the service to make one.
    void getCoupon();
    // The own-code label: "code_promote" followed by the text.
    void updateLabel(const std::string& text);
    void onHttpRequestCompleted(sugar::HttpClient* client, sugar::HttpResponse* response);
    // A toast on the dialog's parent; nothing when the dialog has no parent (closed).
    void showToast(const std::string& text, float seconds);

    sugar::Layer* rootSprite() const { return rootSprite_.get(); }
    sugar::TextField* codeField() const { return field_.get(); }
    sugar::Label* ownCodeLabel() const { return ownCode_.get(); }

private:
    // The stored own code, or "" when none is stored or what is stored is no code.
    static std::string storedOwnCode();
    void send(const std::string& path, const char* tag);

    sugar::RefPtr<sugar::Layer> rootSprite_;
    sugar::RefPtr<sugar::TextField> field_;
    sugar::RefPtr<sugar::Label> ownCode_;

    friend Screen;
    void onLoaded();

    static constexpr ScreenLayout kLayout{"EditBoxDialog", "EditBoxDialog", "EditBoxDialog.ccbi"};
    static constexpr Member kMembers[] = {
        member<&EditBoxDialog::rootSprite_>("rootSprite"),
    };
    static constexpr Control kControls[] = {
        {"onButtonClicked", &EditBoxDialog::onButtonClicked},
    };
};

using EditBoxDialogLoader = sugar::NodeLoaderFor<EditBoxDialog>;
