#include "wayland/output_pictures.h"

#include <algorithm>

#include "wayland/output_plan.h"
#include "wayland/picture_life.h"

namespace {

// While the session is locked by the program: a lock surface on every output that has none. Where
// the saver shows, the lock surface goes on with the saver's picture there (the same animation
// from the same frame, or black); elsewhere PlanOutputs says, as for the saver (the animation on
// the first or named output, or on every one, unless it shows already). The animated lock surfaces
// carry the password prompt.
void ArrangeLockSurfaces(WaylandClient& client) {
    WaylandSession& session = client.session;
    const ProgramOptions& options = *session.options;
    std::vector<OutputView> views;
    bool any = false;
    for (const auto& output : session.outputs) {
        const bool hasLockSurface = LockPictureOn(client, output.get()) != nullptr;
        any = any || hasLockSurface;
        views.push_back({output->described, hasLockSurface, !options.output.empty() && output->name == options.output});
    }
    const OutputPlan plan = PlanOutputs(options, {client.handOver.started, client.handOver.animationWaits, any}, views);
    if (plan.firstPictureTakesWaiting) {
        for (auto& picture : client.pictures) {
            if (picture->lockSurface == nullptr) continue;
            TakeAnimation(*picture, client.handOver.waitingAnimation);
            break;
        }
    }
    for (const NewPicture& cover : plan.newPictures) {
        WaylandOutput& output = *session.outputs[cover.output];
        const Picture* saver = PictureOn(client, &output);
        const bool animated = saver != nullptr ? saver->content == PictureContent::animation || saver->resumesAnimation
                                               : cover.animated || cover.takesWaiting;
        client.pictures.push_back(MakeLockPicture(session, output, client.sessionLock, animated, &client.prompt));
        Picture& made = *client.pictures.back();
        if (saver != nullptr && animated) made.animation = saver->animation;
        if (saver == nullptr && cover.takesWaiting) made.animation = client.handOver.waitingAnimation;
    }
    for (auto& picture : client.pictures) {
        if (picture->lockSurface != nullptr && picture->content == PictureContent::animation) {
            picture->prompt = &client.prompt;
        }
    }
    client.handOver.started = plan.after.animationStarted;
    client.handOver.animationWaits = plan.after.animationWaits;
}

}  // namespace

Picture* PictureOn(WaylandClient& client, const WaylandOutput* output) {
    for (auto& picture : client.pictures) {
        if (picture->output == output && picture->lockSurface == nullptr) return picture.get();
    }
    return nullptr;
}

Picture* LockPictureOn(WaylandClient& client, const WaylandOutput* output) {
    for (auto& picture : client.pictures) {
        if (picture->output == output && picture->lockSurface != nullptr) return picture.get();
    }
    return nullptr;
}

Picture* FindPicture(WaylandClient& client, wl_surface* surface) {
    for (auto& picture : client.pictures) {
        if (picture->surface == surface) return picture.get();
    }
    return nullptr;
}

void RemovePicture(WaylandClient& client, Picture* picture) {
    for (auto& other : client.pictures) {
        if (other->replaces == picture) other->replaces = nullptr;
    }
    // After the destruction, so that the seat's sync is answered once the compositor has moved the
    // focus off the surface.
    wl_surface* surface = picture->surface;
    DestroyPicture(*picture);
    ForgetSurface(client.seat, surface);
    std::erase_if(client.pictures, [picture](const std::unique_ptr<Picture>& p) { return p.get() == picture; });
}

void RemovePictures(WaylandClient& client, bool lockSurfaces) {
    for (size_t i = client.pictures.size(); i-- > 0;) {
        Picture* picture = client.pictures[i].get();
        if ((picture->lockSurface != nullptr) == lockSurfaces) RemovePicture(client, picture);
    }
}

bool EveryOutputShown(const WaylandClient& client) {
    if (client.pictures.empty()) return false;
    for (const auto& picture : client.pictures) {
        if (!picture->committed) return false;
    }
    return true;
}

bool AllAnswered(const WaylandClient& client) {
    for (const auto& picture : client.pictures) {
        if (!picture->answered) return false;
    }
    return true;
}

void ArrangeOutputs(WaylandClient& client) {
    WaylandSession& session = client.session;
    session.outputChanges.pending = false;
    const ProgramOptions& options = *session.options;
    const bool oneAnimation =
        (options.mode == WaylandMode::saver || options.mode == WaylandMode::lock) && !options.everyOutput;
    std::vector<uint32_t>& removed = session.outputChanges.removed;
    for (uint32_t name : removed) {
        for (auto& output : session.outputs) {
            if (output->globalName != name) continue;
            for (auto& picture : client.pictures) {
                if (picture->output == output.get()) picture->stage = PictureStage::closed;
            }
        }
    }
    for (size_t i = client.pictures.size(); i-- > 0;) {
        Picture* picture = client.pictures[i].get();
        if (picture->stage != PictureStage::closed) continue;
        if (picture->content == PictureContent::animation && oneAnimation) {
            client.handOver.waitingAnimation = picture->animation;
            client.handOver.animationWaits = true;
        }
        RemovePicture(client, picture);
    }
    for (uint32_t name : removed) {
        std::erase_if(session.outputs, [&](const std::unique_ptr<WaylandOutput>& output) {
            if (output->globalName != name) return false;
            for (auto& picture : client.pictures) ForgetOutput(*picture, output.get());
            ReleaseOutput(*output);
            return true;
        });
    }
    removed.clear();
    for (auto& output : session.outputs) {
        if (!output->scaleChanged) continue;
        output->scaleChanged = false;
        for (auto& picture : client.pictures) NoteScaleChange(*picture, output.get());
    }
    if (client.lockSurfaces) {
        ArrangeLockSurfaces(client);
        return;
    }
    if (options.mode == WaylandMode::lock) return;  // nothing shows before the session is locked

    std::vector<OutputView> views;
    for (const auto& output : session.outputs) {
        views.push_back({output->described, PictureOn(client, output.get()) != nullptr,
                         !options.output.empty() && output->name == options.output});
    }
    const OutputPlan plan = PlanOutputs(
        options, {client.handOver.started, client.handOver.animationWaits, !client.pictures.empty()}, views);
    if (plan.firstPictureTakesWaiting) TakeAnimation(*client.pictures.front(), client.handOver.waitingAnimation);
    for (const NewPicture& cover : plan.newPictures) {
        WaylandOutput& output = *session.outputs[cover.output];
        if (client.lock.aside && session.globals.layerShell != nullptr) {
            client.pictures.push_back(MakeCoverPicture(session, output, false));
            client.pictures.back()->resumesAnimation = cover.animated;
            client.pictures.back()->keyboardBarred = true;
        } else {
            client.pictures.push_back(MakeOutputPicture(session, output, cover.animated));
        }
        if (cover.takesWaiting) {
            client.pictures.back()->animation = client.handOver.waitingAnimation;
            if (!client.lock.aside) TakeAnimation(*client.pictures.back(), client.handOver.waitingAnimation);
        }
    }
    client.handOver.started = plan.after.animationStarted;
    client.handOver.animationWaits = plan.after.animationWaits;
}
