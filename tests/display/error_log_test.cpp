// The error log: inactive until opened, the exact opening and closing lines, messages cut
// at 79 characters.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "support/headless.h"

namespace {

// Checks the error log by its return codes, the global fp_error and the exact bytes left on disk.
// Tests get their file names from path(), which records them so that TearDown can close the log
// and delete the files even when an assertion ended the test early. The log is global state shared
// by the tests, so one left open would break the test that expects fp_error to be null at its
// start.
class ErrorLog : public ::testing::Test {
protected:
    void TearDown() override {
        Close_Error_File();
        for (const std::string& path : paths) std::remove(path.c_str());
    }

    // A file name of this test and process, as tests run side by side.
    std::string path(const char* name) {
        paths.push_back(testing::TempDir() + "zorblets_" +
                        testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(getpid()) +
                        "_" + name);
        // Clears a leftover from an earlier run that had the same process id.
        std::remove(paths.back().c_str());
        return paths.back();
    }

    static std::string contents(const std::string& path) {
        // Binary mode keeps line breaks as they are, since the tests compare exact bytes.
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    static bool exists(const std::string& path) { return std::ifstream(path).good(); }

    std::vector<std::string> paths;
};

TEST_F(ErrorLog, MessagesBeforeOpeningAreDropped) {
    EXPECT_EQ(fp_error, nullptr);
    EXPECT_EQ(Write_Error("\nCreate BOB %d", 4), 0);
    EXPECT_EQ(Close_Error_File(), 0);
}

TEST_F(ErrorLog, HoldsTheOpeningLineTheMessagesAndTheClosingLine) {
    const std::string log = path("log.txt");
    ASSERT_EQ(Open_Error_File(log.c_str()), 1);
    EXPECT_NE(fp_error, nullptr);
    EXPECT_EQ(Write_Error("\nCreate BOB %d", 4), 1);
    EXPECT_EQ(Close_Error_File(), 1);
    EXPECT_EQ(fp_error, nullptr);
    // The opening line ends in a line break and the message starts with its own, hence the empty
    // line between them. The closing line also brings its break in front, so the file ends without
    // one.
    EXPECT_EQ(contents(log), "\nOpening Error Output File (" + log + "):\n\nCreate BOB 4\nClosing Error Output File.");
    EXPECT_EQ(Close_Error_File(), 0);
}

TEST_F(ErrorLog, OpeningASecondFileClosesTheFirst) {
    const std::string first = path("first.txt"), second = path("second.txt");
    ASSERT_EQ(Open_Error_File(first.c_str()), 1);
    Write_Error("\none");
    ASSERT_EQ(Open_Error_File(second.c_str()), 1);
    Write_Error("\ntwo");
    // Read before any explicit close: the closing line can only come from opening the second file.
    EXPECT_EQ(contents(first), "\nOpening Error Output File (" + first + "):\n\none\nClosing Error Output File.");
    Close_Error_File();
    EXPECT_EQ(contents(second), "\nOpening Error Output File (" + second + "):\n\ntwo\nClosing Error Output File.");
}

TEST_F(ErrorLog, AFileThatCannotBeOpenedKeepsTheOpenLog) {
    const std::string log = path("log.txt");
    ASSERT_EQ(Open_Error_File(log.c_str()), 1);
    EXPECT_EQ(Open_Error_File((testing::TempDir() + "no/such/directory/log.txt").c_str()), 0);
    EXPECT_EQ(Open_Error_File(nullptr), 0);
    // Both failed opens came while the log was open, so this message must still land in it.
    EXPECT_EQ(Write_Error("\nstill here"), 1);
    EXPECT_EQ(Write_Error(nullptr), 0);
    Close_Error_File();
    EXPECT_EQ(contents(log), "\nOpening Error Output File (" + log + "):\n\nstill here\nClosing Error Output File.");
}

TEST_F(ErrorLog, LongMessagesAreCutAt79Characters) {
    const std::string log = path("log.txt");
    ASSERT_EQ(Open_Error_File(log.c_str()), 1);
    const std::string opening = "\nOpening Error Output File (" + log + "):\n";
    const std::string long_text(200, 'x');
    // The full text would be 1 + 200 + 1 + 5 = 207 characters. The 79 kept are the line break and
    // 78 x's, so the number is lost, yet the call still returns 1.
    EXPECT_EQ(Write_Error("\n%s %d", long_text.c_str(), 12345), 1);
    EXPECT_EQ(Write_Error("|%s|", std::string(78, 'y').c_str()), 1);  // 80 characters: one too many
    Close_Error_File();
    EXPECT_EQ(contents(log),
              opening + "\n" + std::string(78, 'x') + "|" + std::string(78, 'y') + "\nClosing Error Output File.");
}

TEST_F(ErrorLog, PercentSignsInTheFormattedTextAreWrittenAsTheyAre) {
    const std::string log = path("log.txt");
    ASSERT_EQ(Open_Error_File(log.c_str()), 1);
    // If the finished text were used as a format again, %s and %d would read arguments that were
    // never passed and %n would write through one.
    EXPECT_EQ(Write_Error("\n%s", "100%s %d %n"), 1);
    Close_Error_File();
    EXPECT_NE(contents(log).find("\n100%s %d %n\nClosing"), std::string::npos);
}

}  // namespace
