// What every screen and dialog read from a layout file shares, written once: `Screen<T, Base>`
// is the layer class `Base` (a plain layer, a modal dialog, ...) with the three interfaces the
// layout reader talks to its root through, `create()`, `getLayer()` and `className()`, all
// driven by tables the screen declares beside its members:
//
//     class PauseLayer : public Screen<PauseLayer, ModalDialog> {
//         ...
//     private:
//         friend Screen;
//         void onLoaded(); // the texts and buttons, once the file is built and bound
//
//         sugar::RefPtr<sugar::Node> layerButtons_;
//         sugar::RefPtr<sugar::Label> lbSound_;
//
//         static constexpr ScreenLayout kLayout{"PauseLayer", "PauseLayer", "PauseLayer.ccbi"};
//         static constexpr Member kMembers[] = {
//             member<&PauseLayer::layerButtons_>("layerButtons"),
//             member<&PauseLayer::lbSound_>("lbSound"),
//         };
//         static constexpr Control kControls[] = {{"onButtonClicked",
//         &PauseLayer::onButtonClicked}};
//     };
//
// `kMembers` binds the file's members by name (a node of the wrong kind logs the assertion line
// with the table's line and is stored as null), `kControls` the buttons' selectors and
// `kMenuItems` the menu items' (either table may be left out: the screen then knows no such
// selector). `onLoaded()` runs as the node-loaded notification. The screen's companion loader
// is `sugar::NodeLoaderFor<T>` under the name `TLoader`. The kinds of the members in the table
// are complete in the screen's header (their headers included, not just declared), since the
// binding is made wherever the screen is.
#pragma once

#include "Classes/LayoutLoading.h"
#include "engine/layout/MemberAssigner.h"
#include "engine/layout/MemberBinding.h"
#include "engine/layout/NodeLoadedListener.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/scene/Layer.h"

#include <cstring>

// Where a screen comes from and what it is called.
struct ScreenLayout {
    const char* className;  // what className() answers ("passmode::GameWinLayer")
    const char* loaderName; // the class of the file's root ("GameWinLayer")
    const char* file;       // the layout file ("passmode/GameWinLayer.ccbi")
};

template <class T, class Base = sugar::Layer>
class Screen : public Base,
               public sugar::MemberAssigner,
               public sugar::SelectorResolver,
               public sugar::NodeLoadedListener {
public:
    // A member of the layout: its name and how its node is stored, and where the table says so.
    struct Member {
        const char* name;
        bool (*bind)(T& screen, const char* name, sugar::Node* node, const char* file, int line);
        const char* file;
        int line;
    };
    // A button's selector and the screen's handler for it.
    struct Control {
        const char* name;
        void (T::*handler)(sugar::Ref* sender, unsigned event);
    };
    // A menu item's selector: a handler of the item, or a button's handler (called with event 0).
    // (Not `MenuItem`, which would hide the engine's menu item in every screen.)
    struct MenuSelector {
        constexpr MenuSelector(const char* n, void (T::*h)(sugar::Ref*)) : name(n), item(h) {}
        constexpr MenuSelector(const char* n, void (T::*h)(sugar::Ref*, unsigned))
            : name(n), button(h) {}
        const char* name;
        void (T::*item)(sugar::Ref*) = nullptr;
        void (T::*button)(sugar::Ref*, unsigned) = nullptr;
    };

    // The table entry of the member `Field` (a `RefPtr<Kind>` or a plain `Kind*` the screen
    // releases), named `name` in the file.
    template <auto Field>
    static constexpr Member member(const char* name, const char* file = __builtin_FILE(),
                                   int line = __builtin_LINE()) {
        return {name, &bindField<Field>, file, line};
    }

    static T* create() { return sugar::createAutoreleased<T>(); }
    bool init() { return Base::init(); }
    // Reads the screen from its layout, unattached; null when it cannot be read (logged, and a
    // toast on the screen the player is on). With `player`, the file's timeline player too.
    static T* getLayer(sugar::RefPtr<sugar::TimelinePlayer>* player = nullptr) {
        return readLayoutOf<T>(T::kLayout.loaderName, sugar::NodeLoaderFor<T>::loader(),
                               T::kLayout.file, player);
    }
    const char* className() const override { return T::kLayout.className; }

    bool assignMember(sugar::Ref* target, const char* name, sugar::Node* node) override {
        if constexpr (requires { T::kMembers; }) {
            if (target != static_cast<sugar::Ref*>(this)) return false;
            for (const Member& m : T::kMembers)
                if (std::strcmp(m.name, name) == 0)
                    return m.bind(self(), name, node, m.file, m.line);
        }
        return false;
    }
    sugar::MenuHandler onResolveMenuItemSelector(sugar::Ref* target, const char* name) override {
        if constexpr (requires { T::kMenuItems; }) {
            if (target != static_cast<sugar::Ref*>(this)) return {};
            for (const MenuSelector& m : T::kMenuItems) {
                if (std::strcmp(m.name, name) != 0) continue;
                T* screen = &self();
                if (m.item)
                    return [screen, h = m.item](sugar::Ref* sender) { (screen->*h)(sender); };
                return [screen, h = m.button](sugar::Ref* sender) { (screen->*h)(sender, 0); };
            }
        }
        return {};
    }
    sugar::ControlHandler onResolveControlSelector(sugar::Ref* target, const char* name) override {
        if constexpr (requires { T::kControls; }) {
            if (target != static_cast<sugar::Ref*>(this)) return {};
            for (const Control& c : T::kControls) {
                if (std::strcmp(c.name, name) != 0) continue;
                T* screen = &self();
                return [screen, h = c.handler](sugar::Ref* sender, unsigned event) {
                    (screen->*h)(sender, event);
                };
            }
        }
        return {};
    }
    void onNodeLoaded(sugar::Node*, sugar::NodeLoader*) override { self().onLoaded(); }

protected:
    // The node-loaded notification; a screen with texts or buttons to set up declares its own.
    void onLoaded() {}

private:
    T& self() { return static_cast<T&>(*this); }

    template <auto Field>
    static bool bindField(T& screen, const char* name, sugar::Node* node, const char* file,
                          int line) {
        return sugar::bindMember(name, name, node, screen.*Field, file, line);
    }
};
