#pragma once
#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "linux/program_options.h"

struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;
struct zxdg_decoration_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct ext_session_lock_manager_v1;

// The compositor's globals that the program binds.
struct WaylandGlobals {
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractionalManager = nullptr;
    zxdg_decoration_manager_v1* decorationManager = nullptr;  // title bars drawn by the compositor
    zxdg_output_manager_v1* xdgOutputManager = nullptr;       // output names before wl_output 4
    ext_session_lock_manager_v1* lockManager = nullptr;       // the session's lock (sway from 1.8, ...)
};

struct WaylandSession;

// An output as the compositor describes it.
struct WaylandOutput {
    WaylandSession* session = nullptr;
    uint32_t globalName = 0;  // its registry name, by which the compositor says it went
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    std::string name;  // "DP-1", "HEADLESS-2": from wl_output 4, else from xdg-output (mutter
                       // 43 has only that); empty where neither says
    int32_t scale = 1;
    int32_t pixelWidth = 0;     // its current mode, before the output's transform; 0 before the
    int32_t pixelHeight = 0;    // compositor says
    int32_t transform = 0;      // WL_OUTPUT_TRANSFORM_*: odd ones turn the mode a quarter
    bool described = false;     // its first done event came
    bool scaleChanged = false;  // the pictures on it need buffers at the new scale
};

// What changed among the outputs since the program last looked.
struct OutputChanges {
    bool pending = false;           // an output came, went, was described or changed its scale
    std::vector<uint32_t> removed;  // registry names of outputs that went
};

// What ends the program, from the compositor or from the user.
struct Ending {
    bool done = false;
    int status = 0;
};

// The connection and what the compositor announces on it. A seat, which the layers above this
// one follow, is handed to `seatFound` as soon as it is bound, so that its first events reach them.
struct WaylandSession {
    const ProgramOptions* options = nullptr;
    wl_display* display = nullptr;
    WaylandGlobals globals;
    std::vector<std::unique_ptr<WaylandOutput>> outputs;
    OutputChanges outputChanges;
    Ending ending;
    wl_seat* seat = nullptr;
    void (*seatFound)(void* context, wl_seat* seat) = nullptr;
    void* seatContext = nullptr;
};

// Reads the compositor's globals and outputs on `display`. On a fault, returns false with a
// one-line message in `error`.
bool ConnectWaylandSession(WaylandSession& session, wl_display* display, std::string& error);

// Releases the globals and the outputs; the connection stays open. The seat is released by the
// layer that follows it.
void ReleaseWaylandSession(WaylandSession& session);

// Lets go of an output: release where its version has it (3 on), else destroy.
void ReleaseOutput(WaylandOutput& output);

// The names of the outputs, for a message: "HEADLESS-1, HEADLESS-2", or "none".
std::string OutputNames(const WaylandSession& session);

// Ends the program with `status` after the current round of events; the first word stands.
void EndProgram(WaylandSession& session, int status);
