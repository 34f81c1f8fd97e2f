/*
 * Checks PlanOutputs, which takes the options, a state carried between calls and one view per
 * output. It returns the pictures to make, the state to carry on, and whether the first picture
 * left takes a waiting animation. New pictures are compared through a short text form built by
 * NewPictures. The first test walks each mode, and the second covers an animated output going
 * away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wayland/output_plan.h"

namespace {

// Builds options for one mode, where output names the output to use (empty for none) and
// everyOutput asks for the animation on every output.
ProgramOptions Options(WaylandMode mode, const char* output = "", bool everyOutput = false) {
    ProgramOptions options;
    options.mode = mode;
    options.output = output;
    options.everyOutput = everyOutput;
    return options;
}

// The new pictures as text: "0a 1b" is output 0 animated, output 1 black; a "+" marks the picture that
// goes on with the animation of an output that went.
std::string NewPictures(const OutputPlan& plan) {
    // Example: output 0 animated and output 1 black taking the waiting animation give "0a 1b+",
    // and a plan with no new pictures gives "".
    std::string text;
    for (const NewPicture& made : plan.newPictures) {
        if (!text.empty()) text += " ";
        text += std::to_string(made.output) + (made.animated ? "a" : "b") + (made.takesWaiting ? "+" : "");
    }
    return text;
}

// The views are three flags: plain is described with no picture yet, named is the same but matches
// the name "B", undescribed is not yet described, and pictured already shows a picture.
TEST(OutputPlan, PutsPicturesOnOutputsAsEachModeAsks) {
    const OutputView plain = {true, false, false};
    const OutputView named = {true, false, true};
    const OutputView undescribed = {false, false, false};
    const OutputView pictured = {true, true, false};
    const struct {
        const char* name;
        ProgramOptions options;
        OutputPlanState state;
        std::vector<OutputView> outputs;
        std::string pictures;
        bool startedAfter;
    } cases[] = {
        {"saver: the animation on the first, black elsewhere",
         Options(WaylandMode::saver),
         {},
         {plain, plain, plain},
         "0a 1b 2b",
         true},
        {"saver: an output not yet described waits", Options(WaylandMode::saver), {}, {undescribed, plain}, "1a", true},
        {"saver: a new output after the start is black",
         Options(WaylandMode::saver),
         {true, false, true},
         {pictured, plain},
         "1b",
         true},
        {"saver --output: the animation on the named one only",
         Options(WaylandMode::saver, "B"),
         {},
         {plain, named},
         "0b 1a",
         true},
        {"saver --every-output", Options(WaylandMode::saver, "", true), {}, {plain, plain}, "0a 1a", true},
        {"saver: the waiting animation goes to the next new output",
         Options(WaylandMode::saver),
         {true, true, false},
         {plain, plain},
         "0b+ 1b",
         true},
        {"background: every output", Options(WaylandMode::background), {}, {plain, pictured, plain}, "0a 2a", false},
        {"background --output: the named one only",
         Options(WaylandMode::background, "B"),
         {},
         {plain, named},
         "1a",
         false},
        {"window: no picture", Options(WaylandMode::window), {}, {plain, plain}, "", false},
    };
    for (const auto& c : cases) {
        const OutputPlan plan = PlanOutputs(c.options, c.state, c.outputs);
        EXPECT_EQ(NewPictures(plan), c.pictures) << c.name;
        // Only saver rows end with the animation started; background and window plans leave it
        // false.
        EXPECT_EQ(plan.after.animationStarted, c.startedAfter) << c.name;
        // In every row a waiting animation, if any, goes to a new picture (the "+" in the text),
        // never to a picture that already exists.
        EXPECT_FALSE(plan.firstPictureTakesWaiting) << c.name;
    }
}

// When the animated output goes, the first picture left goes on with the animation; only with no
// picture left does it wait for the next output to come.
TEST(OutputPlan, TheFirstPictureLeftTakesTheWaitingAnimation) {
    // One output already pictured while the animation waits: that picture takes it, nothing new is
    // made, and the plan stops waiting.
    const OutputPlanState animationWaits = {true, true, true};
    const OutputPlan plan =
        PlanOutputs(Options(WaylandMode::saver), animationWaits, std::vector<OutputView>{{true, true, false}});
    EXPECT_TRUE(plan.firstPictureTakesWaiting);
    EXPECT_FALSE(plan.after.animationWaits);
    EXPECT_TRUE(plan.newPictures.empty());

    // With no outputs there is no picture to take the animation, so the returned state still
    // waits.
    const OutputPlan none = PlanOutputs(Options(WaylandMode::saver), {true, true, false}, {});
    EXPECT_FALSE(none.firstPictureTakesWaiting);
    EXPECT_TRUE(none.after.animationWaits);
}

}  // namespace
