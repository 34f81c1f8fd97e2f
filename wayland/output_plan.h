#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "linux/program_options.h"

// Which outputs get a surface, and which of those show the animation: a decision of arithmetic
// alone, made each time outputs come, go or are described.

// An output as the plan sees it.
struct OutputView {
    bool described = false;   // the compositor has said all it says of it
    bool hasPicture = false;  // it has a picture already
    bool named = false;       // its name is the one --output gives
};

// What the program shows so far.
struct OutputPlanState {
    bool animationStarted = false;  // the saver's one animation is on some output
    bool animationWaits = false;    // its output went: it waits to go on on another
    bool hasPictures = false;       // some picture is left
};

// A new picture for outputs[output].
struct NewPicture {
    size_t output = 0;
    bool animated = false;
    bool takesWaiting = false;  // it goes on with the animation of an output that went
};

struct OutputPlan {
    bool firstPictureTakesWaiting = false;  // the first picture left goes on with the animation
    std::vector<NewPicture> newPictures;
    OutputPlanState after;  // what the program shows once the plan is carried out
};

// The saver puts a picture on every described output without one: the animation on the first output
// (or on the named one, or on every one), black elsewhere. An animation whose output went goes on
// on the first picture left, or on the next output that comes. The background puts one on every
// output, or only the named one. The window puts none.
OutputPlan PlanOutputs(const ProgramOptions& options, const OutputPlanState& state,
                       std::span<const OutputView> outputs);
