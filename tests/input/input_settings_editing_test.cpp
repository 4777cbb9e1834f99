// The editing operations of the setup dialog: the player's and the actions'
// lists of bindings stay in step.
#include "input/input_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every binding of the player is in exactly one action's list of its type,
// and every action's binding belongs to the player.
void ExpectConsistent(const CInputPlayer& player) {
    // For each device type, this counts every binding the actions point to. The final check
    // compares that count with the size of the player's own list of that type, so a binding owned
    // by the player but left out of every action fails the test.
    for (uint32_t type : {kGameDeviceMouse, kGameDeviceJoystick, kGameDeviceKeyboard}) {
        size_t referenced = 0;
        for (int32_t a = 0; a < player.GetActionCount(); ++a) {
            const CInputAction& action = *player.GetAction(a);
            for (const CInputBinding* b : action.GetBindings(type)) {
                const auto& owned = player.GetBindings(type);
                // An action hands out plain pointers, and the player's list holds owning pointers.
                // Belonging is therefore checked by comparing addresses through get(), not by
                // comparing values.
                EXPECT_TRUE(std::any_of(owned.begin(), owned.end(), [b](const auto& o) { return o.get() == b; }));
                // A binding names its action by text. The names must be equal as written, case
                // included.
                EXPECT_STREQ(b->actionName.c_str(), action.GetName().c_str());
                EXPECT_EQ(b->deviceType, type);
                ++referenced;
            }
        }
        EXPECT_EQ(referenced, player.GetBindings(type).size());
    }
}

// Device words match case-insensitively by their leading characters, so "MOUSEWHEEL" counts as
// mouse. A word that names no device, or that is too short to reach a whole one, like "Speech" and
// "Mou", gives null. A missing action is created by the first AddBinding that names it.
TEST(InputSettingsEditing, BindingsByDeviceWord) {
    CInputPlayer player;
    EXPECT_NE(player.AddBinding("keyboard", "Fire", "KEY_VK_A"), nullptr);
    EXPECT_NE(player.AddBinding("Joystick", "Fire", "JOY_BUTTON1"), nullptr);
    EXPECT_NE(player.AddBinding("MOUSEWHEEL", "Look", "MOUSE_TOP"), nullptr);  // leading characters
    EXPECT_EQ(player.AddBinding("Speech", "Fire", "SPEECH_BEGIN[x]SPEECH_END"), nullptr);
    EXPECT_EQ(player.AddBinding("Mou", "Fire", "MOUSE_LEFT"), nullptr);
    // The two actions are "Fire" and "Look". The two refused calls named "Fire" too, and created
    // nothing more.
    ASSERT_EQ(player.GetActionCount(), 2);  // the missing action was made once
    EXPECT_EQ(player.FindAction("Fire")->GetBindings(kGameDeviceKeyboard).size(), 1u);
    EXPECT_EQ(player.FindAction("fire"), nullptr);  // exact
    // Case-insensitive lookup returns the very same action object that exact lookup finds.
    EXPECT_EQ(player.FindActionNoCase("fire"), player.FindAction("Fire"));
    ExpectConsistent(player);

    // The keyboard list holds a single entry at this point: Fire's KEY_VK_A.
    CInputBinding* chord = player.GetBindings(kGameDeviceKeyboard)[0].get();
    // Each extra control turns the binding into a chord and keeps its own device type. That is how
    // a mouse button can join a keyboard binding.
    player.AddExtraControl(chord, "KEY_VK_SHIFT");
    player.AddExtraControl(chord, "MOUSE_BUTTON2");
    ASSERT_EQ(chord->extras.size(), 2u);
    EXPECT_EQ(chord->extras[1].deviceType, kGameDeviceMouse);
    EXPECT_EQ(chord->extras[1].controlId, 8u);
}

TEST(InputSettingsEditing, RemovingBindingsAndActions) {
    CInputPlayer player;
    CInputBinding* a1 = player.AddBinding("Keyboard", "Fire", "KEY_VK_A");
    player.AddBinding("Keyboard", "Jump", "KEY_VK_SPACE");
    player.AddBinding("Keyboard", "Fire", "KEY_VK_B");
    player.AddBinding("Joystick", "Fire", "JOY_BUTTON1");
    player.AddBinding("Mouse", "Jump", "MOUSE_BUTTON1");

    // Removing one binding takes it out of both the player's keyboard list and Fire's list. The
    // action and its other bindings remain.
    player.RemoveBinding(a1);
    ExpectConsistent(player);
    ASSERT_EQ(player.FindAction("Fire")->GetBindings(kGameDeviceKeyboard).size(), 1u);
    EXPECT_STREQ(player.FindAction("Fire")->GetBindings(kGameDeviceKeyboard)[0]->control.name.c_str(), "KEY_VK_B");

    // The call returns 1 when an action of that name was removed and 0 when none exists. Removing
    // Fire also drops its joystick and keyboard bindings from the player's lists, so only Jump's
    // two bindings are left.
    EXPECT_EQ(player.RemoveAction("Fire"), 1);
    EXPECT_EQ(player.RemoveAction("Fire"), 0);
    ExpectConsistent(player);
    EXPECT_EQ(player.GetActionCount(), 1);
    EXPECT_EQ(player.GetBindings(kGameDeviceJoystick).size(), 0u);
    ASSERT_EQ(player.GetBindings(kGameDeviceKeyboard).size(), 1u);
    EXPECT_STREQ(player.GetBindings(kGameDeviceKeyboard)[0]->actionName.c_str(), "Jump");
    EXPECT_EQ(player.GetBindings(kGameDeviceMouse).size(), 1u);
}

TEST(InputSettingsEditing, SettingsAndPlayers) {
    CInputSettingList list;
    CInputSetting* s = list.Add("Race");
    const uint32_t types[] = {kGameDeviceMouse, kGameDeviceKeyboard, kGameDeviceJoystick, kGameDeviceMouse};
    // Only the given count of entries is copied; the remaining entries keep their values. The list
    // starts as Joystick, Keyboard, Mouse, so writing one Mouse gives Mouse, Keyboard, Mouse.
    s->SetPreferredTypes(types, 1);
    EXPECT_EQ(s->GetPreferredTypes()[0], kGameDeviceMouse);
    EXPECT_EQ(s->GetPreferredTypes()[1], kGameDeviceKeyboard);
    EXPECT_EQ(s->GetPreferredTypes()[2], kGameDeviceMouse);
    // This copies Keyboard, Joystick, Mouse in that order. Three is the largest count the list
    // holds.
    s->SetPreferredTypes(types + 1, 3);  // at most three
    EXPECT_EQ(s->GetPreferredTypes()[2], kGameDeviceMouse);
    EXPECT_EQ(s->GetPreferredTypes()[0], kGameDeviceKeyboard);

    s->AddPlayer()->AddBinding("Keyboard", "Fire", "KEY_VK_A");
    s->AddPlayer();
    // Removing index 0 moves the empty second player down to index 0. Index 1 then no longer
    // exists, so the second removal returns 0.
    EXPECT_EQ(s->RemovePlayer(0), 1);
    EXPECT_EQ(s->RemovePlayer(1), 0);
    ASSERT_EQ(s->GetPlayerCount(), 1);
    EXPECT_EQ(s->GetPlayer(0)->GetActionCount(), 0);
    // Indices past either end give null instead of a player.
    EXPECT_EQ(s->GetPlayer(1), nullptr);
    EXPECT_EQ(s->GetPlayer(-1), nullptr);

    list.Add("menu");
    // FindNoCase returns the setting's index, here 1 after "Race" at 0, and -1 when nothing
    // matches. The whole name must match, so "men" is not a prefix hit.
    EXPECT_EQ(list.FindNoCase("MENU"), 1);
    EXPECT_EQ(list.FindNoCase("men"), -1);
    EXPECT_EQ(list.Get(2), nullptr);
}

}  // namespace
