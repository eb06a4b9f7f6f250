/*
 * Runs the dialog where a player redeems a code and sees their own. Loading places a text field
 * over a marker node of the layout and, when the analytics switch is on, shows the stored own code
 * or requests one. Both requests leave through send() and come back to onHttpRequestCompleted(),
 * which tells them apart by their tag: a redeem reply pays coins and closes the dialog, a create
 * reply stores the code and fills the label. The root sprite, field and label can each be missing
 * from the layout, so the methods test them before use.
 */
#include "Classes/EditBoxDialog.h"

#include "Classes/GameData.h"
#include "Classes/ScreenUtils.h"
#include "Classes/ServiceReplies.h"
#include "Classes/Toast.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/AppSettings.h"
#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpResponse.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/TextField.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr const char* kFieldBackground = "images/white.png";
// The part of the 40-point box that stretches: its rounded corners stay as drawn.
const sugar::Rect kFieldBackgroundCentre(12, 12, 16, 16);
constexpr float kToastSeconds = 1;

// Whether two texts are equal ignoring the case of ASCII letters.
bool equalIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are shifted, so the result does not depend on the locale and other bytes
        // must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

EditBoxDialog::EditBoxDialog() = default;

EditBoxDialog::~EditBoxDialog() {
    // A field that outlives the dialog must not call back into a destroyed listener.
    if (field_) field_->setListener(nullptr);
}

void EditBoxDialog::onLoaded() {
    if (!rootSprite_) {
        SUGAR_LOGE("EditBoxDialog: %s has no rootSprite; the dialog only swallows touches",
                   kLayout.file);
        return;
    }
    collectButtons(rootSprite_);

    // The tagged node only lends its size, anchor, position and z-order; the field is added beside
    // it as another child of the root sprite.
    if (sugar::Node* place = rootSprite_->getChildByTag(kTagFieldPlace)) {
        field_ = sugar::TextField::create(
            place->getContentSize(),
            sugar::NineSliceSprite::create(kFieldBackground, kFieldBackgroundCentre));
        field_->setAnchorPoint(place->getAnchorPoint());
        field_->setPosition(place->getPosition());
        field_->setFontSize(12);
        field_->setFontColor(sugar::Color3B(0, 0, 0));
        field_->setPlaceholder(localizedText("code_input_hint"));
        field_->setPlaceholderFontSize(10);
        field_->setPlaceholderFontColor(sugar::Color3B(166, 166, 166));
        // The same length the redeem button demands, so a longer code cannot be typed and a
        // shorter one is refused on the click.
        field_->setMaxLength(static_cast<int>(kCodeLength));
        field_->setListener(this);
        rootSprite_->addChild(field_, place->getZOrder());
        // collectButtons() ran before the field existed, so the field has to be registered
        // separately.
        addButton(field_);
    } else {
        SUGAR_LOGE("EditBoxDialog: %s has no place (tag %d) for the code field", kLayout.file,
                   kTagFieldPlace);
    }

    // The cast gives null for a missing node as well as for one that is not a label; updateLabel()
    // then does nothing.
    ownCode_ = dynamic_cast<sugar::Label*>(rootSprite_->getChildByTag(kTagOwnCode));
    if (ownCode_) ownCode_->setString("");

    if (analyticsConfigIsOn("showMyCode")) {
        // The loading text has to come first: with a stored code getCoupon() replaces it at once,
        // otherwise it stays until the create reply arrives.
        updateLabel(localizedText("code_get_loading"));
        getCoupon();
    }
}

void EditBoxDialog::onButtonClicked(sugar::Ref* sender, unsigned) {
    switch (senderTag(sender)) {
    case kTagClose:
        removeFromParent();
        break;
    case kTagRedeem: {
        const std::string code = field_ ? field_->getText() : std::string();
        // Counts bytes, not characters. Only a text of exactly kCodeLength goes on to useCoupon().
        if (code.size() == kCodeLength)
            useCoupon(code);
        else
            showToast(localizedText("code_length_invalid"), kToastSeconds);
        break;
    }
    default:
        break;
    }
}

// Finishing the input acts as a click on the redeem button, so it passes through the same length
// check. Without that button in the layout nothing is sent.
void EditBoxDialog::editingReturn(sugar::TextField*) {
    if (!rootSprite_) return;
    if (sugar::Node* redeem = rootSprite_->getChildByTag(kTagRedeem))
        onButtonClicked(redeem, sugar::ControlEventTouchUpInside);
}

std::string EditBoxDialog::storedOwnCode() {
    std::string mine = sugar::UserDefault::getInstance()->getStringForKey(kMyCodeKey, "");
    if (mine.empty() || isCouponCode(mine)) return mine;
    // Left by an older version, which stored any reply: as if none were stored, so the next
    // create reply replaces it.
    SUGAR_LOGE("EditBoxDialog: the stored own code (%zu bytes) is no code; it is asked again",
               mine.size());
    return "";
}

void EditBoxDialog::useCoupon(const std::string& code) {
    const std::string mine = storedOwnCode();
    // With no own code stored, `mine` is empty and cannot equal the typed code, which has
    // kCodeLength bytes by now.
    if (equalIgnoringCase(code, mine)) {
        showToast(localizedText("code_not_use_self"), kToastSeconds);
        return;
    }
    // Whatever was typed travels as a query value only.
    send("coupon.php?action=use_coupon&code=" + sugar::HttpClient::escape(code) +
             "&app=" + sugar::HttpClient::escape(kAppId),
         kRedeemTag);
}

void EditBoxDialog::getCoupon() {
    const std::string mine = storedOwnCode();
    // A stored code is shown without a request, so the service is asked to create one only while
    // none is usable.
    if (!mine.empty()) {
        updateLabel(mine);
        return;
    }
    send("coupon.php?action=create&app=" + sugar::HttpClient::escape(kAppId), kCreateTag);
}

void EditBoxDialog::send(const std::string& path, const char* tag) {
    sugar::HttpRequest* request = sugar::HttpRequest::create();
    request->setUrl(AppSettings::serviceUrl(path));
    request->setTag(tag);
    // The lambda holds a bare `this`; passing the dialog as the target as well is what keeps it
    // alive until the reply.
    request->setResponseCallback(this,
                                 [this](sugar::HttpClient* client, sugar::HttpResponse* response) {
                                     onHttpRequestCompleted(client, response);
                                 });
    sugar::HttpClient::getInstance()->send(request);
}

void EditBoxDialog::updateLabel(const std::string& text) {
    if (ownCode_) ownCode_->setString(localizedText("code_promote") + text);
}

void EditBoxDialog::onHttpRequestCompleted(sugar::HttpClient*, sugar::HttpResponse* response) {
    if (!response || !response->succeeded()) {
        showToast(localizedText("code_network_err"), kToastSeconds);
        return;
    }
    const std::string& body = response->body();
    const std::string& tag = response->request()->tag();
    if (tag == kRedeemTag) {
        const auto coins = couponCoinsFromReply(body, AppSettings::couponCoinsCeiling());
        if (!coins) {
            // A body of "0" is refused without a log entry, any other unusable reply is logged;
            // the player sees the same message for both.
            if (body != "0")
                SUGAR_LOGE("EditBoxDialog: the redeem reply (%zu bytes) is no grant of 1 to %d "
                           "coins; nothing is added",
                           body.size(), AppSettings::couponCoinsCeiling());
            showToast(localizedText("code_invalid"), kToastSeconds);
            return;
        }
        // A grant that would carry the balance past the int range stops at its edge.
        GameData* data = GameData::getInstance();
        // Widened to 64 bits so the sum cannot overflow before it is capped. With a balance of
        // INT_MAX - 3 and a grant of 10, `after` is INT_MAX and 3 coins are added.
        const int64_t balance = data->getPropCount();
        const int64_t after = std::min<int64_t>(balance + *coins, INT_MAX);
        sugar::UserDefault::Batch batch(*sugar::UserDefault::getInstance());
        data->addPropCount(static_cast<int>(after - balance));
        // On a failed commit the dialog stays open with the typed code still in the field.
        if (!batch.commit()) {
            showToast(localizedText("code_network_err"), kToastSeconds);
            return;
        }
        // Shown before the dialog leaves its parent, because the toast is placed through that
        // parent. It names the granted amount, even when the cap added less.
        showToast(localizedTextWithNumber("code_success", *coins), kToastSeconds);
        removeFromParent();
    } else if (tag == kCreateTag) {
        // An empty body counts as a failure too, but is not logged. The stored key is left
        // untouched, so a later opening can ask again.
        if (!isCouponCode(body)) {
            if (!body.empty())
                SUGAR_LOGE("EditBoxDialog: the create reply (%zu bytes) is no code; none stored",
                           body.size());
            updateLabel(localizedText("code_get_fail"));
            return;
        }
        sugar::UserDefault::getInstance()->setStringForKey(kMyCodeKey, body);
        updateLabel(body);
    }
}

void EditBoxDialog::showToast(const std::string& text, float seconds) {
    Toast::showOverParent(this, text, seconds);
}
