/*
 * Applies the adventure look to a container holding a button and a picture, then reads back the
 * button's title colour, fonts and text for each state. The same steps run with the disabled state
 * left out and included.
 */
#include "Classes/passmode/AdventureButtons.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "tests/game/ScreenFixture.h"

namespace {

using passmode::kAdventureButtonFont;
using passmode::useAdventureButtonLook;
using sugar::ControlState;

class AdventureButtonsTest : public ScreenTest {};

TEST_F(AdventureButtonsTest, ButtonsGetWhiteTitlesInTheAdventureFont) {
    struct Case {
        bool disabledToo;
        // The font expected afterwards: the layout's own when the flag is false, the adventure
        // font when it is true.
        std::string disabledFont;
    };
    // The layout gave the disabled state a font of its own.
    for (const Case& c : {Case{false, "fonts/button.fnt"}, Case{true, kAdventureButtonFont}}) {
        SCOPED_TRACE(c.disabledToo);
        sugar::Node* container = sugar::Node::create();
        sugar::ControlButton* button = sugar::ControlButton::create("btn_ok", "Helvetica", 12);
        // Starts from a colour other than white, so finding white later shows that the look
        // replaced it.
        button->setTitleColorForState(sugar::Color3B(10, 20, 30), ControlState::Normal);
        button->setTitleBitmapFontForState("fonts/button.fnt", ControlState::Disabled);
        container->addChild(button);
        // A child that is not a button, which the look has to pass over without failing.
        sugar::Sprite* picture = sugar::Sprite::create("images/bg_toast.png");
        container->addChild(picture);

        useAdventureButtonLook(container, c.disabledToo);
        for (auto state : {ControlState::Normal, ControlState::Highlighted}) {
            EXPECT_EQ(button->getTitleColorForState(state), sugar::Color3B::white());
            EXPECT_EQ(button->getTitleBitmapFontForState(state), kAdventureButtonFont);
        }
        EXPECT_EQ(button->getTitleBitmapFontForState(ControlState::Disabled), c.disabledFont);
        EXPECT_EQ(button->getTitleForState(ControlState::Normal), "btn_ok")
            << "the title stays a key until the dialog looks it up";
    }
    // Null must be accepted; returning without a crash is the whole check.
    useAdventureButtonLook(nullptr); // a layout without the container
}

} // namespace
