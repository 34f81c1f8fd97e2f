#include "wayland/session.h"

#include <algorithm>
#include <cstring>

#include "ext-session-lock-client.h"
#include "fractional-scale-client.h"
#include "layer-shell-client.h"
#include "linux/messages.h"
#include "viewporter-client.h"
#include "xdg-decoration-client.h"
#include "xdg-output-client.h"
#include "xdg-shell-client.h"

namespace {

void OnOutputGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                      int32_t transform) {
    static_cast<WaylandOutput*>(data)->transform = transform;
}

void OnOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    WaylandOutput& output = *static_cast<WaylandOutput*>(data);
    output.pixelWidth = width;
    output.pixelHeight = height;
}

void OnOutputDone(void* data, wl_output*) {
    WaylandOutput& output = *static_cast<WaylandOutput*>(data);
    output.described = true;
    output.session->outputChanges.pending = true;
}

void OnOutputScale(void* data, wl_output*, int32_t scale) {
    WaylandOutput& output = *static_cast<WaylandOutput*>(data);
    const int32_t kept = std::clamp(scale, 1, 64);
    if (kept == output.scale) return;
    output.scale = kept;
    output.scaleChanged = true;
    output.session->outputChanges.pending = true;
}

void OnOutputName(void* data, wl_output*, const char* name) {
    static_cast<WaylandOutput*>(data)->name = name;
}

// xdg-output's name stands where wl_output gives none.
void OnXdgOutputName(void* data, zxdg_output_v1*, const char* name) {
    WaylandOutput& output = *static_cast<WaylandOutput*>(data);
    if (output.name.empty()) output.name = name;
}
void OnXdgOutputPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
void OnXdgOutputSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
void OnXdgOutputDone(void*, zxdg_output_v1*) {}
void OnXdgOutputDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener xdgOutputListener = {.logical_position = OnXdgOutputPosition,
                                                   .logical_size = OnXdgOutputSize,
                                                   .done = OnXdgOutputDone,
                                                   .name = OnXdgOutputName,
                                                   .description = OnXdgOutputDescription};

void FollowXdgOutput(WaylandSession& session, WaylandOutput& output) {
    if (session.globals.xdgOutputManager == nullptr || output.xdgOutput != nullptr) return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(session.globals.xdgOutputManager, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &xdgOutputListener, &output);
}

void OnOutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener outputListener = {
    .geometry = OnOutputGeometry,
    .mode = OnOutputMode,
    .done = OnOutputDone,
    .scale = OnOutputScale,
    .name = OnOutputName,
    .description = OnOutputDescription,
};

void OnWmBasePing(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}

const xdg_wm_base_listener wmBaseListener = {.ping = OnWmBasePing};

template <typename Proxy>
Proxy* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<Proxy*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void OnRegistryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    WaylandSession& session = *static_cast<WaylandSession*>(data);
    WaylandGlobals& globals = session.globals;
    const auto is = [interface](const wl_interface& known) { return std::strcmp(interface, known.name) == 0; };
    if (is(wl_compositor_interface) && version >= 4 && globals.compositor == nullptr) {
        globals.compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    } else if (is(wl_shm_interface) && globals.shm == nullptr) {
        globals.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    } else if (is(xdg_wm_base_interface) && globals.wmBase == nullptr) {
        globals.wmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(globals.wmBase, &wmBaseListener, &session);
    } else if (is(zwlr_layer_shell_v1_interface) && globals.layerShell == nullptr) {
        globals.layerShell = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 4);
    } else if (is(wp_viewporter_interface) && globals.viewporter == nullptr) {
        globals.viewporter = Bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    } else if (is(wp_fractional_scale_manager_v1_interface) && globals.fractionalManager == nullptr) {
        globals.fractionalManager =
            Bind<wp_fractional_scale_manager_v1>(registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (is(zxdg_decoration_manager_v1_interface) && globals.decorationManager == nullptr) {
        globals.decorationManager =
            Bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
    } else if (is(ext_session_lock_manager_v1_interface) && globals.lockManager == nullptr) {
        globals.lockManager =
            Bind<ext_session_lock_manager_v1>(registry, name, &ext_session_lock_manager_v1_interface, version, 1);
    } else if (is(wl_seat_interface) && session.seat == nullptr) {
        session.seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        if (session.seatFound != nullptr) session.seatFound(session.seatContext, session.seat);
    } else if (is(zxdg_output_manager_v1_interface) && version >= 2 && globals.xdgOutputManager == nullptr) {
        globals.xdgOutputManager =
            Bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface, version, 3);
        for (auto& output : session.outputs) FollowXdgOutput(session, *output);
    } else if (is(wl_output_interface) && version >= 2) {
        auto output = std::make_unique<WaylandOutput>();
        output->session = &session;
        output->globalName = name;
        output->output = Bind<wl_output>(registry, name, &wl_output_interface, version, 4);
        wl_output_add_listener(output->output, &outputListener, output.get());
        FollowXdgOutput(session, *output);
        session.outputs.push_back(std::move(output));
        session.outputChanges.pending = true;
    }
}

void OnRegistryGlobalRemove(void* data, wl_registry*, uint32_t name) {
    WaylandSession& session = *static_cast<WaylandSession*>(data);
    for (auto& output : session.outputs) {
        if (output->globalName == name) {
            session.outputChanges.removed.push_back(name);
            session.outputChanges.pending = true;
        }
    }
}

const wl_registry_listener registryListener = {.global = OnRegistryGlobal, .global_remove = OnRegistryGlobalRemove};

}  // namespace

bool ConnectWaylandSession(WaylandSession& session, wl_display* display, std::string& error) {
    session.display = display;
    session.globals.registry = wl_display_get_registry(display);
    wl_registry_add_listener(session.globals.registry, &registryListener, &session);
    // The first round trip brings the globals, the second what the outputs and the seat say.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
        error = ProgramMessage("the Wayland compositor closed the connection at the start");
        return false;
    }
    if (session.globals.compositor == nullptr || session.globals.shm == nullptr) {
        error = ProgramMessage("the Wayland compositor lacks wl_compositor (version 4) or wl_shm");
        return false;
    }
    return true;
}

void ReleaseWaylandSession(WaylandSession& session) {
    for (auto& output : session.outputs) ReleaseOutput(*output);
    session.outputs.clear();
    WaylandGlobals& globals = session.globals;
    if (globals.lockManager != nullptr) ext_session_lock_manager_v1_destroy(globals.lockManager);
    if (globals.decorationManager != nullptr) zxdg_decoration_manager_v1_destroy(globals.decorationManager);
    if (globals.xdgOutputManager != nullptr) zxdg_output_manager_v1_destroy(globals.xdgOutputManager);
    if (globals.fractionalManager != nullptr) wp_fractional_scale_manager_v1_destroy(globals.fractionalManager);
    if (globals.viewporter != nullptr) wp_viewporter_destroy(globals.viewporter);
    if (globals.layerShell != nullptr) {
        if (zwlr_layer_shell_v1_get_version(globals.layerShell) >= 3)
            zwlr_layer_shell_v1_destroy(globals.layerShell);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(globals.layerShell));
    }
    if (globals.wmBase != nullptr) xdg_wm_base_destroy(globals.wmBase);
    if (globals.shm != nullptr) wl_shm_destroy(globals.shm);
    if (globals.compositor != nullptr) wl_compositor_destroy(globals.compositor);
    if (globals.registry != nullptr) wl_registry_destroy(globals.registry);
    globals = WaylandGlobals{};
}

void ReleaseOutput(WaylandOutput& output) {
    if (output.xdgOutput != nullptr) zxdg_output_v1_destroy(output.xdgOutput);
    output.xdgOutput = nullptr;
    if (wl_output_get_version(output.output) >= 3)
        wl_output_release(output.output);
    else
        wl_output_destroy(output.output);
}

std::string OutputNames(const WaylandSession& session) {
    std::string names;
    for (const auto& output : session.outputs) {
        if (!names.empty()) names += ", ";
        names += output->name.empty() ? "(unnamed)" : output->name;
    }
    return names.empty() ? "none" : names;
}

void EndProgram(WaylandSession& session, int status) {
    if (session.ending.done) return;
    session.ending = {true, status};
}
