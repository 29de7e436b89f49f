// Sprite animation: sequences, their selection and speed, and the animation step. Plain
// records built here; no display is needed.
#include <cctype>
#include <string>
#include <vector>

#include "engine/sprites/sprites.h"
#include "support/headless.h"

namespace {

// One scenario: a zeroed BOB is set up from the first fields, then Animate_BOB is called once per
// entry of frames, and curr_frame and anim_state are recorded after each call.
struct Case {
    const char* name;
    int attr;
    int num_frames;
    std::vector<int> sequence;  // loaded into slot 2 and selected when not empty
    // Number of calls per change: 3 changes on every third call, while 0 and 1 both change on
    // every call.
    int speed;
    // Set after the sequence is selected, so it is what shows until the first change.
    int start_frame;
    std::vector<int> frames;      // curr_frame after each call
    std::vector<int> anim_state;  // anim_state after each call (empty: stays 0)
};

const int MULTI_FRAME = BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_FRAME;
const int MULTI_ANIM = BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_ANIM;
const int ONE_SHOT = MULTI_ANIM | BOB_ATTR_ANIM_ONE_SHOT;

// A sequence starts at index 0 and the index advances before its entry is shown, so {4, 5, 6}
// begins with 5 and reaches 4 only after wrapping. At speed 3, two calls keep the start frame and
// the third makes the change. A one-shot reports done on the first change that finds no further
// entry, not when the last one appears: {4, 5, 6} shows 5, 6, 6 with states 0, 0, 1.
const Case cases[] = {
    {"multi-frame steps and starts again at 0", MULTI_FRAME, 4, {}, 1, 0, {1, 2, 3, 0, 1}, {}},
    {"multi-frame at speed 0 steps every call", MULTI_FRAME, 4, {}, 0, 0, {1, 2, 3, 0, 1}, {}},
    {"multi-frame at speed 3", MULTI_FRAME, 4, {}, 3, 0, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0}, {}},
    {"multi-frame from a frame past the count", MULTI_FRAME, 4, {}, 1, 7, {0, 1}, {}},
    {"looping sequence, just selected", MULTI_ANIM, 8, {4, 5, 6}, 1, 0, {5, 6, 4, 5, 6, 4}, {}},
    {"looping sequence at speed 0", MULTI_ANIM, 8, {4, 5, 6}, 0, 0, {5, 6, 4, 5}, {}},
    {"looping sequence at speed 3", MULTI_ANIM, 8, {4, 5, 6}, 3, 0, {0, 0, 5, 5, 5, 6, 6, 6, 4}, {}},
    {"one-shot stays on its last entry", ONE_SHOT, 8, {4, 5, 6}, 1, 0, {5, 6, 6, 6}, {0, 0, 1, 1}},
    {"one-shot at speed 2", ONE_SHOT, 8, {4, 5, 6}, 2, 3, {3, 5, 5, 6, 6, 6}, {0, 0, 0, 0, 0, 1}},
    {"one-entry loop", MULTI_ANIM, 8, {7}, 1, 0, {7, 7}, {}},
    {"one-entry one-shot", ONE_SHOT, 8, {7}, 1, 0, {7, 7}, {1, 1}},
    // The spider's web: twelve entries that repeat frames.
    {"web", MULTI_ANIM, 14, {0, 1, 0, 1, 2, 1, 2, 3, 2, 3, 0, 3}, 0, 0, {1, 0, 1, 2, 1, 2, 3, 2, 3, 0, 3, 0, 1, 0}, {}},
    {"single frame puts frame 0 back", BOB_ATTR_SINGLE_FRAME | MULTI_FRAME, 4, {}, 1, 3, {0, 0}, {}},
    {"single frame wins over a sequence", BOB_ATTR_SINGLE_FRAME | MULTI_ANIM, 8, {4, 5}, 1, 6, {0, 0}, {}},
    {"multi-frame wins over a sequence", MULTI_FRAME | BOB_ATTR_MULTI_ANIM, 3, {4, 5}, 1, 0, {1, 2, 0}, {}},
    {"no animation bit: nothing", BOB_ATTR_VISIBLE, 4, {1, 2}, 1, 3, {3, 3}, {}},
    {"one-shot bit alone: nothing", BOB_ATTR_ANIM_ONE_SHOT, 4, {1, 2}, 1, 3, {3, 3}, {}},
};

class Animation : public testing::TestWithParam<Case> {};

TEST_P(Animation, ShowsTheseFrames) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    BOB bob{};
    bob.attr = c.attr;
    bob.num_frames = c.num_frames;
    if (!c.sequence.empty()) {
        // The sequence goes into slot 2, so the case depends on Set_Animation_BOB as well: the
        // zeroed record would select slot 0.
        ASSERT_EQ(Load_Animation_BOB(&bob, 2, static_cast<int>(c.sequence.size()), c.sequence.data()), 1);
        ASSERT_EQ(Set_Animation_BOB(&bob, 2), 1);
    }
    ASSERT_EQ(Set_Anim_Speed_BOB(&bob, c.speed), 1);
    bob.curr_frame = c.start_frame;
    std::vector<int> frames, states;
    for (size_t i = 0; i < c.frames.size(); ++i) {
        EXPECT_EQ(Animate_BOB(&bob), 1);
        frames.push_back(bob.curr_frame);
        states.push_back(bob.anim_state);
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(states, c.anim_state.empty() ? std::vector<int>(c.frames.size(), 0) : c.anim_state);
    Destroy_BOB(&bob);
}

// Each case is named after its description, so test names stay the same from build to build.
std::string case_name(const testing::TestParamInfo<Case>& info) {
    // Test names may hold only letters, digits and underscores, so "one-entry loop" becomes
    // one_entry_loop. Two descriptions that differ only in punctuation would collide, and names
    // must be unique.
    std::string name;
    // isalnum is undefined for most negative values, hence the cast to unsigned char.
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sprites, Animation, testing::ValuesIn(cases), case_name);

TEST(AnimationSetup, LoadKeepsACopyClosedByMinusOne) {
    BOB bob{};
    std::vector<int> sequence{3, 1, 2};
    // Slot 15 is the last one. Changing the source after the load shows that the record keeps its
    // own copy.
    ASSERT_EQ(Load_Animation_BOB(&bob, 15, 3, sequence.data()), 1);
    sequence[0] = 9;
    ASSERT_NE(bob.animations[15], nullptr);
    EXPECT_EQ(std::vector<int>(bob.animations[15], bob.animations[15] + 4), (std::vector<int>{3, 1, 2, -1}));
    // An empty sequence is just the closing -1.
    ASSERT_EQ(Load_Animation_BOB(&bob, 0, 0, nullptr), 1);
    EXPECT_EQ(bob.animations[0][0], -1);
    Destroy_BOB(&bob);
}

TEST(AnimationSetup, SelectingASequenceKeepsTheFrameOnShowAndTheCounter) {
    BOB bob{};
    bob.attr = BOB_ATTR_MULTI_ANIM;
    // The temporary vector is gone after this statement, which works because loading copies the
    // entries.
    Load_Animation_BOB(&bob, 0, 3, std::vector<int>{1, 2, 3}.data());
    Load_Animation_BOB(&bob, 1, 3, std::vector<int>{7, 8, 9}.data());
    Set_Anim_Speed_BOB(&bob, 3);
    // At speed 3 the third call shows entry 1, which is 2, and restarts the counter; the fourth
    // leaves the counter at 1.
    Animate_BOB(&bob);
    Animate_BOB(&bob);
    Animate_BOB(&bob);
    Animate_BOB(&bob);
    ASSERT_EQ(bob.curr_frame, 2);
    ASSERT_EQ(bob.anim_counter, 1);
    ASSERT_EQ(Set_Animation_BOB(&bob, 1), 1);
    EXPECT_EQ(bob.curr_animation, 1);
    EXPECT_EQ(bob.anim_index, 0);
    EXPECT_EQ(bob.curr_frame, 2);
    EXPECT_EQ(bob.anim_counter, 1);
    // The counter was kept at 1, so two more calls are enough to reach 3 and bring the change.
    Animate_BOB(&bob);
    Animate_BOB(&bob);
    EXPECT_EQ(bob.curr_frame, 8) << "the first change shows entry 1 of the new sequence";
    // A one-shot's anim_state is the caller's to clear: selecting does not.
    bob.anim_state = BOB_STATE_ANIM_DONE;
    Set_Animation_BOB(&bob, 0);
    EXPECT_EQ(bob.anim_state, BOB_STATE_ANIM_DONE);
    Destroy_BOB(&bob);
}

// Indices outside the arrays give 0 and change nothing.
TEST(AnimationSetup, RefusesSlotsAndPositionsOutsideTheRecord) {
    BOB bob{};
    bob.attr = BOB_ATTR_MULTI_ANIM;
    int sequence[] = {1, 2, 3};
    for (int slot : {-1, MAX_BOB_ANIMATIONS, 1 << 30}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Load_Animation_BOB(&bob, slot, 3, sequence), 0);
        EXPECT_EQ(Set_Animation_BOB(&bob, slot), 0);
        EXPECT_EQ(bob.curr_animation, 0);
    }
    EXPECT_EQ(Load_Animation_BOB(&bob, 0, -1, sequence), 0);
    EXPECT_EQ(Load_Animation_BOB(&bob, 0, 2, nullptr), 0);
    for (int* slot : bob.animations) EXPECT_EQ(slot, nullptr);

    ASSERT_EQ(Load_Animation_BOB(&bob, 0, 3, sequence), 1);
    // Slot 1 now holds only the closing -1, and slot 2 stays unloaded; the bad records below rely
    // on both.
    ASSERT_EQ(Load_Animation_BOB(&bob, 1, 0, sequence), 1);
    struct Bad {
        const char* name;
        int curr_animation, anim_index;
    };
    // Position 3 is where the closing -1 of the three-entry sequence sits, so it is already out of
    // range.
    for (const Bad& b : {Bad{"sequence never loaded", 2, 0}, Bad{"sequence slot below 0", -1, 0},
                         Bad{"sequence slot 16", MAX_BOB_ANIMATIONS, 0}, Bad{"empty sequence", 1, 0},
                         Bad{"position past the end", 0, 3}, Bad{"position far past the end", 0, 1000},
                         Bad{"position below 0", 0, -1}}) {
        SCOPED_TRACE(b.name);
        bob.curr_animation = b.curr_animation;
        bob.anim_index = b.anim_index;
        // Speed is still 0 from the zeroed record, so a change is due on this very call and a bad
        // index cannot hide behind the counter.
        bob.curr_frame = 5;
        bob.anim_counter = 0;
        EXPECT_EQ(Animate_BOB(&bob), 0);
        EXPECT_EQ(bob.curr_frame, 5);
        EXPECT_EQ(bob.anim_index, b.anim_index);
        EXPECT_EQ(bob.anim_counter, 0);
    }
    Destroy_BOB(&bob);
}

// The other arguments are valid, so only the null record can cause the 0.
TEST(AnimationSetup, NullRecordsGiveZero) {
    EXPECT_EQ(Load_Animation_BOB(nullptr, 0, 1, std::vector<int>{0}.data()), 0);
    EXPECT_EQ(Set_Animation_BOB(nullptr, 0), 0);
    EXPECT_EQ(Set_Anim_Speed_BOB(nullptr, 1), 0);
    EXPECT_EQ(Animate_BOB(nullptr), 0);
}

}  // namespace
