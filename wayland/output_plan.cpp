#include "wayland/output_plan.h"

OutputPlan PlanOutputs(const ProgramOptions& options, const OutputPlanState& state,
                       std::span<const OutputView> outputs) {
    OutputPlan plan;
    plan.after = state;
    if (options.mode == WaylandMode::window) return plan;
    if (plan.after.animationWaits && state.hasPictures) {
        plan.firstPictureTakesWaiting = true;
        plan.after.animationWaits = false;
    }
    const bool named = !options.output.empty();
    for (size_t i = 0; i < outputs.size(); ++i) {
        const OutputView& output = outputs[i];
        if (!output.described || output.hasPicture) continue;
        if (options.mode == WaylandMode::background) {
            if (!named || output.named) plan.newPictures.push_back({i, true, false});
            continue;
        }
        const bool first = !named && !plan.after.animationStarted;
        NewPicture made = {i, options.everyOutput || output.named || first, false};
        if (made.animated) plan.after.animationStarted = true;
        if (plan.after.animationWaits) {
            made.takesWaiting = true;
            plan.after.animationWaits = false;
        }
        plan.newPictures.push_back(made);
    }
    plan.after.hasPictures = state.hasPictures || !plan.newPictures.empty();
    return plan;
}
