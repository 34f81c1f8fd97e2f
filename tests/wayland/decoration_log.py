"""decoration_log.py LOG [--plain]: reads the WAYLAND_DEBUG log of the corvantis window on a
compositor without xdg-decoration and passes (exit 0) when libdecor framed it: subsurfaces made
by libdecor under the program's own surface (the first it creates) show buffers of their own, the
window geometry is the content size from the compositor's configure (none: the default 800x600)
with the title bar above it, and every buffer on the program's surface is exactly that size. With
--plain: no decorations at all (libdecor without a plugin), and still the buffers of that size.
Prints the title bar's height and the program's surface on success."""
import re
import sys

DEFAULT = (800, 600)


def main():
    plain = "--plain" in sys.argv[2:]
    ours = None
    sizes = {}      # wl_buffer -> (width, height) at its latest creation
    children = set()
    decorated = set()  # subsurfaces of ours that attached a buffer
    attached = []   # the sizes of the buffers attached to ours
    configures = []
    geometry = None
    for line in open(sys.argv[1], errors="replace"):
        if ours is None:
            made = re.search(r"-> wl_compositor[@#]\d+\.create_surface\(new id (wl_surface[@#]\d+)\)", line)
            if made:
                ours = made.group(1)
        made = re.search(r"create_buffer\(new id (wl_buffer[@#]\d+), \d+, (\d+), (\d+),", line)
        if made:
            sizes[made.group(1)] = (int(made.group(2)), int(made.group(3)))
        sub = re.search(r"get_subsurface\(new id wl_subsurface[@#]\d+, (wl_surface[@#]\d+), (wl_surface[@#]\d+)\)", line)
        if sub and sub.group(2) == ours:
            children.add(sub.group(1))
        attach = re.search(r"-> (wl_surface[@#]\d+)\.attach\((wl_buffer[@#]\d+),", line)
        if attach:
            surface, buffer = attach.groups()
            if surface == ours:
                attached.append(sizes.get(buffer))
            elif surface in children:
                decorated.add(surface)
        configure = re.search(r"\] (?:\{[^}]*\} +)?xdg_toplevel[@#]\d+\.configure\((-?\d+), (-?\d+),", line)
        if configure:
            configures.append((int(configure.group(1)), int(configure.group(2))))
        shape = re.search(r"set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)", line)
        if shape:
            geometry = tuple(int(n) for n in shape.groups())
        if "zxdg_decoration_manager_v1" in line and "bind" in line:
            sys.exit("the program bound xdg-decoration, which this compositor does not offer")
    if ours is None or not attached:
        sys.exit("the program attached no buffer to its surface")
    if not configures or any(size != (0, 0) for size in configures):
        sys.exit("expected configures leaving the size to the window, got %s" % configures)
    content = DEFAULT
    wrong = [size for size in attached if size != content]
    if wrong:
        sys.exit("buffers on %s not of the content size %dx%d: %s" % (ours, *content, wrong))
    if plain:
        if children:
            sys.exit("decorations without a plugin: %s" % sorted(children))
        print(0, ours)
        return
    if not decorated:
        sys.exit("libdecor made no subsurface with a buffer under %s (subsurfaces: %s)" % (ours, sorted(children)))
    if geometry is None or geometry[1] >= 0 or geometry[2:] != (content[0], content[1] - geometry[1]):
        sys.exit("window geometry %s is not the content %dx%d with a title bar above" % (geometry, *content))
    print(-geometry[1], ours)


main()
