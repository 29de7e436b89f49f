// The words the documents are written from say what the game does: the actions the settings
// can bind, with the keys and buttons the game gives them.
#include "game/usage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/platform/device/bindings.h"
#include "engine/platform/frontend/frontend.h"
#include "engine/platform/services.h"
#include "engine/platform/util/keys.h"
#include "game/game.h"

namespace zorblets {
namespace {

TEST(Usage, ActionsAreTheGamesWithItsDefaultKeysAndButtons) {
    plat_bindings_use({});
    register_controls();
    // The settings file's own lines for the defaults, as the game registered them.
    const std::string registered = plat_bindings_format();
    std::string documented;
    for (std::size_t i = 0; i < action_doc_count; ++i) {
        const ActionDoc& a = action_docs[i];
        documented += std::string("key_") + a.name + " " + a.key + "\n";
        documented += std::string("button_") + a.name + " " + a.button + "\n";
    }
    EXPECT_EQ(registered, documented);
    plat_set_actions(nullptr, 0);
}

// Every key a screen answers to by an action is named as the action's default key (Esc is
// the documents' short name of SDL's Escape); the platform's own keys, and the options screen's
// (which F10 opens on the title screen and in play), are named as the platform knows them.
TEST(Usage, EveryScreenKeyIsAnActionsDefaultKeyOrThePlayersOwn) {
    const std::string players_own[] = {"Alt+Enter", "F11", "-", "=", "0", "F12"};
    const std::string options_own[] = {"Arrows", "Return", "Delete", "Escape", "F10"};
    for (std::size_t i = 0; i < key_doc_count; ++i) {
        const KeyDoc& k = key_docs[i];
        std::string keys = k.keys;
        for (std::size_t start = 0; start <= keys.size();) {
            std::size_t end = keys.find(", ", start);
            if (end == std::string::npos) end = keys.size();
            std::string key = keys.substr(start, end - start);
            if (key == "Esc") key = "Escape";
            bool known = false;
            for (std::size_t a = 0; a < action_doc_count; ++a) known = known || key == action_docs[a].key;
            for (const std::string& own : players_own) known = known || (k.where == Screen::anywhere && key == own);
            for (const std::string& own : options_own)
                known = known || (k.where == Screen::options_screen && key == own);
            known = known || (key == "F10" && (k.where == Screen::title_screen || k.where == Screen::playing));
            EXPECT_TRUE(known) << screen_name(k.where) << ": " << key;
            start = end + 2;
        }
    }
}

// The settings file's lines, each named once in the documents, and each documented example a
// line the platform reads as written.
TEST(Usage, EverySettingIsDocumentedOnceWithAnExampleThePlatformReads) {
    PlatSettings all;
    all.fullscreen_known = true;
    all.window = {true, 1000, 750, true, 40, 60};
    std::string lines = plat_settings_format(all);
    plat_bindings_use({});
    register_controls();
    lines += plat_bindings_format();
    std::set<std::string> kept;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = lines.find('\n', at);
        std::string name = lines.substr(at, lines.find(' ', at) - at);
        if (name.rfind("key_", 0) == 0) name = "key_ACTION";
        if (name.rfind("button_", 0) == 0) name = "button_ACTION";
        kept.insert(name);
        at = end + 1;
    }
    std::multiset<std::string> documented;
    for (std::size_t i = 0; i < setting_doc_count; ++i) {
        const SettingDoc& d = setting_docs[i];
        documented.insert(d.name);
        SCOPED_TRACE(d.example);
        const std::string line = std::string(d.example) + "\n";
        const PlatSettings read = plat_settings_parse(line.data(), line.size());
        plat_bindings_use(read.bindings);
        const std::string again = plat_settings_format(read) + plat_bindings_format();
        EXPECT_NE(again.find(line), std::string::npos) << again;
    }
    EXPECT_EQ(std::multiset<std::string>(kept.begin(), kept.end()), documented);
    plat_bindings_use({});
    plat_set_actions(nullptr, 0);
}

// Every key the platform answers to on every screen (the volume, mute, scaling, full screen and
// screenshot keys) is among the keys or the words of the documents' Anywhere rows.
TEST(Usage, EveryKeyOfThePlayersOwnIsDocumented) {
    std::string anywhere;
    for (std::size_t i = 0; i < key_doc_count; ++i)
        if (key_docs[i].where == Screen::anywhere)
            anywhere += std::string(", ") + key_docs[i].keys + ", " + key_docs[i].does;
    int answered = 0;
    for (const KeyRow& row : key_table) {
        for (const unsigned mods : {0u, unsigned{BACKEND_MOD_ALT}}) {
            const PlatPlayerKeys asked = plat_player_keys_of({{row.usb, BACKEND_NO_LABEL, false, mods}});
            if (asked.volume_steps == 0 && !asked.toggle_mute && !asked.screenshot && !asked.toggle_scaling &&
                !asked.toggle_full_screen)
                continue;
            ++answered;
            std::string name = mods ? std::string("Alt+") + row.name : std::string(row.name);
            if (name == "Alt+Return") name = "Alt+Enter";
            EXPECT_TRUE(anywhere.find(", " + name + ",") != std::string::npos ||
                        anywhere.find(" " + name + " ") != std::string::npos ||
                        anywhere.find(" " + name + ")") != std::string::npos)
                << name;
        }
    }
    EXPECT_GT(answered, 0);
}

}  // namespace
}  // namespace zorblets
