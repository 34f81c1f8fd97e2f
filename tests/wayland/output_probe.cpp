// output_probe: looks at what an output of a Wayland compositor shows, through grim's screenshots
// of that output, for the tests. Run it as the compositor's user, with WAYLAND_DISPLAY set.
//   output_probe frames OUTPUT COUNT SECONDS [--scale N] [--blank RRGGBB] [--skip X,Y,WxH]
//                [corvantis settings]
//       passes (exit 0) once it has seen COUNT different frames of the animation on OUTPUT, each
//       equal pixel for pixel to the frame that the core draws for those settings at the size of
//       the screenshot; exits 1 at the first screenshot that is no such frame, or when SECONDS
//       pass first. An all-black screenshot (no frame yet) is passed over, and with --blank one
//       all of that colour (the desktop before the picture shows). --scale: the output's
//       scale, at which grim takes it (its device pixels); --skip: a rectangle of device pixels
//       that is not looked at (a window above the picture); --region X,Y,WxH: only that rectangle
//       of the layout, in place of the whole output (a window); --screen WxH: the screen whose
//       frames a smaller picture shows in miniature.
//   output_probe plain OUTPUT RRGGBB SHOTS SECONDS [--scale N]
//       waits until OUTPUT is all of the colour RRGGBB (000000: black), then passes when SHOTS
//       more screenshots are all of it too; exits 1 at one that is not, or when SECONDS pass
//       first.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "linux/program_options.h"
#include "tests/frames/frame_finder.h"

namespace {

[[noreturn]] void Refuse(const std::string& message) {
    std::fprintf(stderr, "output_probe: %s\n", message.c_str());
    std::exit(2);
}

// Reads one number of a PPM header, past white space.
bool HeaderNumber(const std::string& data, size_t& at, int64_t& value) {
    while (at < data.size() && std::strchr(" \t\r\n", data[at]) != nullptr) ++at;
    size_t end = at;
    value = 0;
    while (end < data.size() && data[end] >= '0' && data[end] <= '9' && value < 1000000) {
        value = value * 10 + (data[end++] - '0');
    }
    const bool read = end > at;
    at = end;
    return read;
}

// Where grim looks: an output by its name, or a rectangle of the layout ("X,Y WxH").
struct Place {
    const char* option = "-o";
    std::string value;
};

// One screenshot of the output by grim, as a binary PPM on its standard output. False when grim
// fails or writes no whole picture (the output may be changing).
bool TakeOutput(const Place& place, const std::string& scale, Shot& shot) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) Refuse("no pipe");
    const pid_t grim = fork();
    if (grim < 0) Refuse("cannot start grim");
    if (grim == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execlp("grim", "grim", "-t", "ppm", "-s", scale.c_str(), place.option, place.value.c_str(), "-",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string data;
    char chunk[65536];
    ssize_t got;
    while ((got = read(pipeEnds[0], chunk, sizeof chunk)) != 0) {
        if (got > 0)
            data.append(chunk, static_cast<size_t>(got));
        else if (errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(grim, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) Refuse("grim is missing");
        return false;
    }
    size_t at = 2;
    int64_t width = 0, height = 0, top = 0;
    if (data.compare(0, 2, "P6") != 0 || !HeaderNumber(data, at, width) || !HeaderNumber(data, at, height) ||
        !HeaderNumber(data, at, top) || top != 255 || width <= 0 || height <= 0) {
        return false;
    }
    ++at;  // the one white space character before the pixels
    if (data.size() < at + static_cast<size_t>(width * height * 3)) return false;
    shot.width = static_cast<int32_t>(width);
    shot.height = static_cast<int32_t>(height);
    shot.pixels.resize(static_cast<size_t>(width * height));
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + at);
    for (size_t i = 0; i < shot.pixels.size(); ++i, bytes += 3) {
        shot.pixels[i] = (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
    }
    return true;
}

int64_t OtherPixels(const Shot& shot, uint32_t colour) {
    int64_t other = 0;
    for (uint32_t pixel : shot.pixels) other += pixel != colour;
    return other;
}

int Plain(const std::string& output, const std::string& scale, uint32_t colour, int shots, double seconds) {
    const double deadline = Now() + seconds;
    Shot shot;
    int plain = -1;  // screenshots all of the colour after the first; -1 before it
    int64_t other = -1;
    while (Now() < deadline) {
        if (!TakeOutput({"-o", output}, scale, shot)) {
            poll(nullptr, 0, 50);
            continue;
        }
        other = OtherPixels(shot, colour);
        if (other == 0 && ++plain >= shots) {
            std::printf("output_probe: %s (%dx%d) all %06x in %d screenshots\n", output.c_str(), shot.width,
                        shot.height, colour, shots + 1);
            return 0;
        }
        if (other != 0 && plain >= 0) {
            std::fprintf(stderr, "output_probe: %s was all %06x, then %lld pixels were not\n", output.c_str(), colour,
                         static_cast<long long>(other));
            return 1;
        }
    }
    std::fprintf(stderr, "output_probe: %s not all %06x in %.0f s (%lld pixels were not, the last time)\n",
                 output.c_str(), colour, seconds, static_cast<long long>(other));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs(
            "usage: output_probe frames OUTPUT COUNT SECONDS [--scale N] [--blank RRGGBB] [--skip X,Y,WxH]\n"
            "           [--region X,Y,WxH] [--screen WxH] [options]\n"
            "       output_probe plain OUTPUT RRGGBB SHOTS SECONDS [--scale N]\n",
            stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "plain") == 0) {
        if (argc != 6 && !(argc == 8 && std::strcmp(argv[6], "--scale") == 0)) Refuse("plain: wrong arguments");
        return Plain(argv[2], argc == 8 ? argv[7] : "1", static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 16)),
                     std::atoi(argv[4]), std::atof(argv[5]));
    }
    const std::string command = argv[1];
    Place place = {"-o", argv[2]};
    std::string scale = "1";
    FrameSearch search;
    search.who = "output_probe";
    search.count = std::atoi(argv[3]);
    search.seconds = std::atof(argv[4]);
    std::vector<const char*> settings = {"corvantis"};
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = argv[++i];
        } else if (std::strcmp(argv[i], "--blank") == 0 && i + 1 < argc) {
            search.blank = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 16));
        } else if (std::strcmp(argv[i], "--region") == 0 && i + 1 < argc) {
            int x = 0, y = 0, width = 0, height = 0;
            if (std::sscanf(argv[++i], "%d,%d,%dx%d", &x, &y, &width, &height) != 4) {
                Refuse(std::string("no rectangle: ") + argv[i]);
            }
            place = {"-g", std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                               std::to_string(height)};
        } else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &search.screenWidth, &search.screenHeight) != 2) {
                Refuse(std::string("no size: ") + argv[i]);
            }
        } else if (std::strcmp(argv[i], "--skip") == 0 && i + 1 < argc) {
            PassedOver& skip = search.skip;
            if (std::sscanf(argv[++i], "%d,%d,%dx%d", &skip.left, &skip.top, &skip.width, &skip.height) != 4) {
                Refuse(std::string("no rectangle: ") + argv[i]);
            }
        } else {
            settings.push_back(argv[i]);
        }
    }
    if (command != "frames") Refuse("no such command: " + command);
    ProgramOptions options;
    std::string error;
    if (!ParseProgramOptions(static_cast<int>(settings.size()), settings.data(), options, error)) Refuse(error);
    search.settings = options.settings;
    return FindFrames(search, [&](Shot& shot) { return TakeOutput(place, scale, shot); });
}
