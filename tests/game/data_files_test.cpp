// Where the game looks for its pictures and sounds: a named folder alone, else the build's
// and the install's folders and $XDG_DATA_DIRS, and never the working directory unasked.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/game.h"
#include "support/headless.h"

namespace zorblets {
namespace {

namespace fs = std::filesystem;

// A scratch tree of data folders; the environment and working directory put back after.
class DataFiles : public ::testing::Test {
protected:
    // Every folder a test makes lies under this one, so TearDown can remove them all together.
    fs::path root;
    std::string saved_cwd;
    std::string saved_xdg, saved_chosen;
    // These tell an unset variable from an empty one, so that TearDown unsets what was not there
    // instead of leaving it empty.
    bool had_xdg = false, had_chosen = false;

    void SetUp() override {
        // mkdtemp writes the finished name over the X's, so this must be a writable array and not
        // a literal.
        char templ[] = "/tmp/zorblets_data_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root = templ;
        saved_cwd = fs::current_path();
        // The value is copied because the pointer from getenv may not survive the setenv and
        // unsetenv calls that follow.
        if (const char* v = std::getenv("XDG_DATA_DIRS")) had_xdg = true, saved_xdg = v;
        if (const char* v = std::getenv("ZORBLETS_DATA")) had_chosen = true, saved_chosen = v;
        unsetenv("ZORBLETS_DATA");
        // Points at a folder that is never made, so a test that sets no list of its own does not
        // pick up data installed on the machine through this variable.
        setenv("XDG_DATA_DIRS", (root / "nowhere").c_str(), 1);
    }
    void TearDown() override {
        // A test may have moved into the scratch tree, so the process leaves it before it is
        // removed.
        fs::current_path(saved_cwd);
        fs::remove_all(root);
        had_xdg ? setenv("XDG_DATA_DIRS", saved_xdg.c_str(), 1) : unsetenv("XDG_DATA_DIRS");
        had_chosen ? setenv("ZORBLETS_DATA", saved_chosen.c_str(), 1) : unsetenv("ZORBLETS_DATA");
    }

    // A folder holding every data file except `without` (and `empty` as a zero-byte file).
    std::string folder(const std::string& rel, const char* without = nullptr, const char* empty = nullptr) {
        const fs::path dir = root / rel;
        fs::create_directories(dir);
        for (const AssetFile* file : ASSET_FILES) {
            const char* name = file->name;
            if (without && std::string(name) == without) continue;
            FILE* fp = std::fopen((dir / name).c_str(), "wb");
            // The empty result matches no folder the search could report, so the comparison in the
            // test fails.
            if (!fp) return {};
            // The folder's name serves as content: these tests need a file only to be non-empty to
            // count as present.
            if (!(empty && std::string(name) == empty)) std::fputs(rel.c_str(), fp);
            std::fclose(fp);
        }
        // Ends in a slash because found gives its answer in that form and the tests compare the
        // two strings exactly.
        return dir.string() + "/";
    }

    // Runs the search and reports the folder it settled on, by asking for the path of one file and
    // cutting the file's name off: "/tmp/x/full/spider.voc" gives "/tmp/x/full/". A failed search
    // gives "none" and leaves its reason in message.
    std::string found(const char* chosen = nullptr) {
        // Cleared so that text from an earlier search cannot satisfy a check on this one.
        message.clear();
        if (!find_data_files(&message, chosen)) return "none";
        const std::string path = data_file("spider.voc");
        return path.substr(0, path.size() - std::string("spider.voc").size());
    }
    std::string message;
};

TEST_F(DataFiles, AStrayFileInTheWorkingDirectoryNeverReplacesTheGamesOwn) {
    const std::string cwd = folder("cwd");
    const std::string installed = folder("xdg/rogue-zorblets");
    setenv("XDG_DATA_DIRS", (root / "xdg").c_str(), 1);
    fs::current_path(cwd);
    // Both folders are complete, so only the choice of places to look decides. The build's and
    // install's folders come before the XDG ones, so the tests that expect an XDG folder need
    // those two not to hold a full set.
    EXPECT_EQ(found(), installed);
    // Asked for, the working directory is used.
    EXPECT_EQ(found("."), "./");
}

TEST_F(DataFiles, ANamedFolderIsTheOnlyOneSearched) {
    const std::string full = folder("full");
    const std::string lacking = folder("lacking", "base_fire.bmp");
    // Complete, and on the XDG list, as bait: a search that fell back from the lacking folder
    // would find this one instead of giving "none".
    folder("xdg/rogue-zorblets");
    setenv("XDG_DATA_DIRS", (root / "xdg").c_str(), 1);

    EXPECT_EQ(found(full.c_str()), full);
    EXPECT_EQ(found((root / "full").c_str()), full) << "a folder named without its slash";

    EXPECT_EQ(found(lacking.c_str()), "none");
    EXPECT_NE(std::string(message).find("\"base_fire.bmp\""), std::string::npos) << message;
    EXPECT_NE(std::string(message).find(lacking), std::string::npos) << message;
    EXPECT_EQ(std::string(message).find("xdg"), std::string::npos) << "no fallback from a named folder: " << message;
}

TEST_F(DataFiles, TheEnvironmentNamesAFolderUnlessTheOptionDoes) {
    const std::string from_env = folder("env");
    const std::string from_option = folder("option");
    folder("xdg/rogue-zorblets");
    setenv("XDG_DATA_DIRS", (root / "xdg").c_str(), 1);
    setenv("ZORBLETS_DATA", from_env.c_str(), 1);
    EXPECT_EQ(found(), from_env);
    // The variable is still set here, so this shows the option winning over it.
    EXPECT_EQ(found(from_option.c_str()), from_option);
    setenv("ZORBLETS_DATA", "", 1);  // set but empty: as if unset
    EXPECT_EQ(found(), (root / "xdg/rogue-zorblets/").string());
}

TEST_F(DataFiles, TheFirstCompleteXdgFolderWinsAndIncompleteOnesAreSkipped) {
    folder("a/rogue-zorblets", "spider_hit.voc");
    folder("b/rogue-zorblets", nullptr, "backdrop.bmp");  // an empty file is as good as missing
    const std::string c = folder("c/rogue-zorblets");
    folder("d/rogue-zorblets");
    // The list opens with a relative entry and an empty one, which must not stop the search. Then
    // a lacks a file, b has an empty one, and c is complete; its trailing slash must not be
    // doubled in the answer. d is complete too but comes later.
    const std::string list = "relative/dir::" + (root / "a").string() + ":" + (root / "b").string() + ":" +
                             (root / "c").string() + "/:" + (root / "d").string();
    setenv("XDG_DATA_DIRS", list.c_str(), 1);
    EXPECT_EQ(found(), c);
}

TEST_F(DataFiles, WithNoCompleteFolderTheMessageNamesWhatTheClosestLackedAndEveryFolder) {
    // Here a falls two files short, one absent and one empty, while b lacks just one. That makes b
    // the closest, so the message must name spider_launch.voc.
    folder("a/rogue-zorblets", "base_fire.bmp", "spider.bmp");
    folder("b/rogue-zorblets", "spider_launch.voc");
    const std::string list = (root / "a").string() + ":" + (root / "b").string();
    setenv("XDG_DATA_DIRS", list.c_str(), 1);
    EXPECT_EQ(found(), "none");
    const std::string said = message;
    EXPECT_NE(said.find("cannot read data file \"spider_launch.voc\""), std::string::npos) << said;
    for (const std::string& dir : data_search_dirs(nullptr))
        EXPECT_NE(said.find(dir), std::string::npos) << dir << " missing from: " << said;
}

TEST_F(DataFiles, BuildTreeAndInstallFoldersComeBeforeTheXdgOnes) {
    unsetenv("XDG_DATA_DIRS");
    const auto dirs = data_search_dirs(nullptr);
    // An ASSERT, since the lines below index the four entries.
    ASSERT_EQ(dirs.size(), 4u);
    EXPECT_EQ(dirs[0], std::string(plat_executable_dir()) + "data/");
    EXPECT_NE(dirs[1].find("rogue-zorblets/"), std::string::npos) << dirs[1];
    EXPECT_EQ(dirs[2], "/usr/local/share/rogue-zorblets/");
    EXPECT_EQ(dirs[3], "/usr/share/rogue-zorblets/");
}

TEST_F(DataFiles, ALongMessageNamesEveryFolderSearchedWhole) {
    std::string list;
    // Each entry comes to at least 60 characters with the scratch path and the game's folder name,
    // so 200 of them need a message of over 12,000. Finding the first and the last shows that
    // neither end was cut.
    for (int i = 0; i < 200; ++i) list += (root / ("long_folder_name_" + std::to_string(i))).string() + ":";
    setenv("XDG_DATA_DIRS", list.c_str(), 1);
    std::string why;
    EXPECT_FALSE(find_data_files(&why));
    EXPECT_NE(why.find("long_folder_name_0/rogue-zorblets/"), std::string::npos) << why;
    EXPECT_NE(why.find("long_folder_name_199/rogue-zorblets/"), std::string::npos) << why;
}

}  // namespace
}  // namespace zorblets
