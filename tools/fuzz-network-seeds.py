#!/usr/bin/env python3
"""Writes the seed inputs of the network fuzz targets (tools/fuzz-network.sh).

One seed per system message that a receiver handles, so that even a short run
starts inside every handler rather than waiting for the fuzzer to find each
message's layout.

handlers target: byte 0 bit 0 chooses the receiver (1: the host, reached from
a joined peer; 0: a joined client, reached from its host). Then messages, each
a kind byte (bits 0-4: the message kind; bit 5: the first field becomes the
sender's own player id; bit 6: the second field becomes "All_Players"' id), a
two-byte little-endian payload length and the payload.

datagram target: byte 0 bit 0 chooses the receiver (1: the host's datagram
socket, from the known player with id 2; 0: a client's discovery listener),
bit 1 has the header's total length made to match; then one framed message.

Usage: fuzz-network-seeds.py OUTPUT_FOLDER (seeds go to corpus-handlers/ and
corpus-datagram/ below it).
"""
import os
import struct
import sys

OWN = 0x20
EVERYONE = 0x40
# A field that the harness replaces (by the kind byte's bits 5 and 6).
FILLED = 0
# The client target's host and object owner, and the datagram target's
# known player (ids the targets give them).
FAKE_HOST_ID = 70000
DATAGRAM_PLAYER_ID = 2


def u32(*values):
    return struct.pack("<%dI" % len(values), *values)


def i32(value):
    return struct.pack("<i", value)


def cstring(text):
    return text.encode() + b"\0"


def file_string(text):
    """A string inside a network file: u32 length, then the bytes."""
    return u32(len(text)) + text.encode()


def socket_address(port):
    """A 16-byte IPv4 socket address on 127.0.0.1."""
    return struct.pack("<H", 2) + struct.pack(">H", port) + bytes([127, 0, 0, 1]) + bytes(8)


def player_record(player_id, name, host=False):
    return u32(player_id) + bytes([1 if host else 0]) + socket_address(40000) + cstring(name)


def key_entry(virtual_key):
    """One pressed key of a keyboard's network state (12 bytes)."""
    return bytes([1, 1, 0, 1, 0, 0, 0, 0]) + i32(virtual_key)


MOUSE_RECORD = bytes(28)


def message(kind, payload, flags=0):
    return bytes([kind | flags]) + struct.pack("<H", len(payload)) + payload


def frame(kind, payload):
    return u32(kind, 8 + len(payload)) + payload


def token_body(owner, number, value):
    """A networked object's saved body in the targets' token form."""
    return u32(owner, number) + i32(value)


HOST = b"\x01"
CLIENT = b"\x00"

HANDLERS = {
    "host-join": HOST + message(1, cstring("") + player_record(0, "eve")),
    "host-create-group": HOST + message(5, u32(FILLED, 900) + cstring("team") + u32(FILLED), OWN),
    "host-destroy-group": HOST
    + message(5, u32(FILLED, 901) + cstring("pair"), OWN)
    + message(6, u32(FILLED, 901), OWN),
    "host-remove-object": HOST + message(8, u32(FILLED, 2), OWN),
    "host-text": HOST + message(10, u32(FILLED, FILLED) + cstring("hi"), OWN | EVERYONE),
    "host-data": HOST + message(11, u32(FILLED, FILLED, 5, 3) + b"abc", OWN | EVERYONE),
    "host-keyboard": HOST + message(14, u32(FILLED) + key_entry(65), OWN),
    "host-mouse": HOST + message(15, u32(FILLED) + MOUSE_RECORD, OWN),
    "host-level-loaded": HOST + message(16, u32(FILLED), OWN),
    "host-ping-reply": HOST + message(18, u32(FILLED), OWN),
    "client-descriptor": CLIENT + message(0, socket_address(40000) + u32(4, 1) + b"\0" + u32(4) + cstring("den") + cstring("fuzz")),
    "client-join-reply": CLIENT + message(2, i32(-1)),
    "client-player-joined-and-left": CLIENT
    + message(3, player_record(5, "zed"))
    + message(4, player_record(5, "zed")),
    "client-objects": CLIENT
    + message(13, u32(1) + u32(0) + file_string("ship") + token_body(FAKE_HOST_ID, 50, 7))
    + message(7, u32(1) + file_string("ship") + token_body(FAKE_HOST_ID, 51, 8))
    + message(9, u32(2, FAKE_HOST_ID, 50) + i32(9))
    + message(8, u32(FILLED, 51), OWN),
    "client-text": CLIENT + message(10, u32(FILLED, FILLED) + cstring("hi"), OWN | EVERYONE),
    "client-data": CLIENT + message(11, u32(FILLED, FILLED, 5, 3) + b"abc", OWN | EVERYONE),
    "client-level": CLIENT + message(12, cstring("L0")),
    "client-ping": CLIENT + message(17, u32(FILLED), OWN),
}

TO_HOST = b"\x03"
TO_CLIENT = b"\x02"

DATAGRAMS = {
    "text": TO_HOST + frame(10, u32(DATAGRAM_PLAYER_ID, 1) + cstring("hi")),
    "keyboard": TO_HOST + frame(14, u32(DATAGRAM_PLAYER_ID) + key_entry(65)),
    "mouse": TO_HOST + frame(15, u32(DATAGRAM_PLAYER_ID) + MOUSE_RECORD),
    "ping-reply": TO_HOST + frame(18, u32(DATAGRAM_PLAYER_ID)),
    "descriptor": TO_CLIENT + frame(0, b""),
}


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write(os.path.join(sys.argv[1], "corpus-handlers"), HANDLERS)
    write(os.path.join(sys.argv[1], "corpus-datagram"), DATAGRAMS)


if __name__ == "__main__":
    main()
