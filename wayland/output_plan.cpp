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
        if (!output.described || output.covered) continue;
        if (options.mode == WaylandMode::background) {
            if (!named || output.named) plan.covers.push_back({i, true, false});
            continue;
        }
        const bool first = !named && !plan.after.animationStarted;
        NewCover cover = {i, options.everyOutput || output.named || first, false};
        if (cover.animated) plan.after.animationStarted = true;
        if (plan.after.animationWaits) {
            cover.takesWaiting = true;
            plan.after.animationWaits = false;
        }
        plan.covers.push_back(cover);
    }
    plan.after.hasPictures = state.hasPictures || !plan.covers.empty();
    return plan;
}
