// The words the documents are written from say what the game does: the actions the settings
// can bind, with the keys and buttons the game gives them.
#include "game/usage.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/device/bindings.h"
#include "engine/platform/services.h"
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
// the documents' short name of SDL's Escape).
TEST(Usage, EveryScreenKeyIsAnActionsDefaultKeyOrThePlayersOwn) {
    const std::string players_own[] = {"Alt+Enter", "F11", "-", "=", "0", "F12"};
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
            EXPECT_TRUE(known) << screen_name(k.where) << ": " << key;
            start = end + 2;
        }
    }
}

}  // namespace
}  // namespace zorblets
