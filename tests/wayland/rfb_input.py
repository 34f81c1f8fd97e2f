#!/usr/bin/env python3
"""rfb_input.py SOCKET EVENT...: sends pointer and key events to a VNC server (wayvnc) on a UNIX
socket, as an RFB 3.8 client with no authentication. wayvnc turns them into its virtual pointer
and keyboard on the compositor's seat. Events, in order:
  move X Y        the pointer to X,Y (pixels of the output that wayvnc shows)
  click X Y       the left button pressed and released at X,Y
  key KEYSYM      a key pressed and released (an X keysym, decimal or 0x hexadecimal)
  type TEXT       each character of TEXT (Latin-1) as a key pressed and released
  scroll X Y DIR  one step of the wheel at X,Y, DIR up or down (buttons 4 and 5, mask 8 and 16)
  down KEYSYM     a key pressed and held (a modifier for the keys that follow)
  up KEYSYM       a held key released
Exits 0 once the server has read every event (it closes the connection after them).
  hold COMMANDS ANSWERS   alone: stays connected, and sends the events of each line written to the
                  FIFO COMMANDS, writing "done" to the FIFO ANSWERS once the server has taken
                  them. wayvnc 0.9 (Debian 13) brings a pointer and keyboard of their own to the
                  seat for each client while it is connected (a keyboard that comes gives a
                  locker's keyboard a moment without a keymap, which swaylock 1.8 dies of); 0.5
                  (Debian 12) brings one pair when it starts."""
import socket
import struct
import sys


def read_exactly(connection, count):
    data = b""
    while len(data) < count:
        chunk = connection.recv(count - len(data))
        if not chunk:
            sys.exit("rfb_input: the server closed the connection")
        data += chunk
    return data


def handshake(connection):
    version = read_exactly(connection, 12)
    if not version.startswith(b"RFB 003."):
        sys.exit("rfb_input: no RFB server: %r" % version)
    connection.sendall(b"RFB 003.008\n")
    types = read_exactly(connection, read_exactly(connection, 1)[0])
    if 1 not in types:
        sys.exit("rfb_input: the server wants authentication (%s)" % list(types))
    connection.sendall(bytes([1]))
    if struct.unpack(">I", read_exactly(connection, 4))[0] != 0:
        sys.exit("rfb_input: the server refused the connection")
    connection.sendall(bytes([1]))  # ClientInit: shared
    init = read_exactly(connection, 4 + 16)  # the framebuffer's size and pixel format
    read_exactly(connection, struct.unpack(">I", read_exactly(connection, 4))[0])  # its name
    return init[4] // 8  # bytes a pixel
    read_exactly(connection, struct.unpack(">I", read_exactly(connection, 4))[0])  # name


def pointer(mask, x, y):
    return struct.pack(">BBHH", 5, mask, x, y)


def key(down, keysym):
    return struct.pack(">BBxxI", 4, 1 if down else 0, keysym)


def events(words):
    data = b""
    while words:
        name = words.pop(0)
        if name == "move":
            data += pointer(0, int(words.pop(0)), int(words.pop(0)))
        elif name == "click":
            x, y = int(words.pop(0)), int(words.pop(0))
            data += pointer(1, x, y) + pointer(0, x, y)
        elif name == "key":
            keysym = int(words.pop(0), 0)
            data += key(True, keysym) + key(False, keysym)
        elif name in ("down", "up"):
            data += key(name == "down", int(words.pop(0), 0))
        elif name == "type":
            # Latin-1 characters are their own X keysyms.
            for keysym in words.pop(0).encode("latin-1"):
                data += key(True, keysym) + key(False, keysym)
        elif name == "scroll":
            x, y, direction = int(words.pop(0)), int(words.pop(0)), words.pop(0)
            if direction not in ("up", "down"):
                sys.exit("rfb_input: scroll up or down, not " + direction)
            mask = 8 if direction == "up" else 16
            data += pointer(mask, x, y) + pointer(0, x, y)
        else:
            sys.exit("rfb_input: no such event: " + name)
    return data


def answered(connection, pixel_bytes):
    """Asks for one pixel of the screen and reads messages up to the answer: the server handles a
    client's messages in order, so every event sent before has been taken then."""
    connection.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, 1, 1))
    while True:
        kind = read_exactly(connection, 1)[0]
        if kind == 0:  # FramebufferUpdate, raw rectangles (no other encoding was asked for)
            count = struct.unpack(">xH", read_exactly(connection, 3))[0]
            for _ in range(count):
                _, _, width, height, _ = struct.unpack(">HHHHi", read_exactly(connection, 12))
                read_exactly(connection, width * height * pixel_bytes)
            return
        if kind == 1:  # SetColourMapEntries
            read_exactly(connection, 6 * struct.unpack(">xHH", read_exactly(connection, 5))[1])
        elif kind == 3:  # ServerCutText
            read_exactly(connection, struct.unpack(">xxxI", read_exactly(connection, 7))[0])
        elif kind != 2:  # Bell has no body
            sys.exit("rfb_input: unknown message %d from the server" % kind)


def hold(path, commands, answers):
    """One connection for a whole test: each line of the FIFO `commands` is a list of events, sent
    once a line is read; "done" goes to the FIFO `answers` once the server has taken them."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.settimeout(30)
        connection.connect(path)
        pixel_bytes = handshake(connection)
        while True:
            with open(commands) as lines:
                for line in lines:
                    connection.sendall(events(line.split()))
                    answered(connection, pixel_bytes)
                    with open(answers, "w") as answer:
                        answer.write("done\n")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    if sys.argv[2] == "hold" and len(sys.argv) == 5:
        return hold(sys.argv[1], sys.argv[3], sys.argv[4])
    data = events(sys.argv[2:])
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.settimeout(30)
        connection.connect(sys.argv[1])
        handshake(connection)
        connection.sendall(data)
        # No update is asked for, so the server writes nothing more. Once it has read the
        # events, it reads the end of the stream and closes the connection: then they are taken.
        connection.shutdown(socket.SHUT_WR)
        while connection.recv(4096):
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
