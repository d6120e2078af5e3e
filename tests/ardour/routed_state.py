#!/usr/bin/env python3
"""Gives "Kelvo Lab Multi" in Ardour a state with one track routed to an output of its own, from a
preset file as kelvo-render --out FILE.kelvo saves it:
  routed_state.py lv2-preset PRESET.kelvo TRACK OUTPUT HOME LABEL
      writes an LV2 preset bundle LABEL into HOME/.lv2, for Ardour to load as a user preset;
  routed_state.py vst3-session PRESET.kelvo TRACK OUTPUT SESSION_FILE
      puts the state into the VST3 plug-in's saved state in an Ardour session file, which Ardour
      restores when it loads the session (loading a .vstpreset into a plug-in built with this
      framework hangs Ardour 7.3: the plug-in's controller asks for a restart under a lock the
      host holds while it loads the preset).
TRACK counts from 0; OUTPUT is 1 for "Out 2" ... 15 for "Out 16"."""
import base64
import os
import re
import struct
import sys

LV2_URI = "https://dasko.audio/plugins/kelvo-lab-multi"
# The VST3 processor's class id, as Ardour's scan and saved states show it.
VST3_CLASS = "ABCDEF019182FAEB44736B6F4B766C6D"
# The plug-in framework's own Base64 (its LV2 state is a string in it): its alphabet, the bits of
# the data taken from the first byte's lowest bit on.
FRAMEWORK_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def routed(state, track, output):
    """The state with `track` routed to `output`: the optional attribute on the sequence."""
    magic, length = state[:4], struct.unpack("<I", state[4:8])[0]
    if magic != b"VC2!" or length + 9 != len(state):
        raise SystemExit("the preset file is not a saved state")
    text = state[8:-1].decode("utf-8")
    attribute = f"output{track}"
    text = re.sub(rf' {attribute}="\d+"', "", text)
    text, count = re.subn(r"<Sequence ", f'<Sequence {attribute}="{output}" ', text, count=1)
    if count != 1:
        raise SystemExit("the state holds no sequence")
    body = text.encode("utf-8")
    return b"VC2!" + struct.pack("<I", len(body)) + body + b"\0"


def framework_base64(data):
    """"SIZE." and then one character for every 6 bits, the last one padded with zero bits."""
    chars = []
    padded = data + b"\0" * (-len(data) % 3 + 3)
    for i in range(0, len(padded), 3):
        bits = padded[i] | padded[i + 1] << 8 | padded[i + 2] << 16
        chars.extend(FRAMEWORK_BASE64[(bits >> shift) & 63] for shift in (0, 6, 12, 18))
    return f"{len(data)}." + "".join(chars[:len(data) * 8 // 6 + 1])


def vstpreset(state):
    """A VST3 preset stream holding the component's state ('Comp') alone."""
    header_size = 4 + 4 + 32 + 8
    header = b"VST3" + struct.pack("<i", 1) + VST3_CLASS.encode("ascii") + struct.pack("<q", header_size + len(state))
    return header + state + b"List" + struct.pack("<i", 1) + b"Comp" + struct.pack("<qq", header_size, len(state))


def lv2_preset(state, home, label):
    prefixes = ("@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n")
    bundle = os.path.join(home, ".lv2", re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-").lower() + ".preset.lv2")
    os.makedirs(bundle, exist_ok=True)
    with open(os.path.join(bundle, "manifest.ttl"), "w") as f:
        f.write(prefixes + f"<preset.ttl>\n\ta pset:Preset ;\n\tlv2:appliesTo <{LV2_URI}> ;\n"
                "\trdfs:seeAlso <preset.ttl> .\n")
    with open(os.path.join(bundle, "preset.ttl"), "w") as f:
        f.write(prefixes + f"<>\n\ta pset:Preset ;\n\tlv2:appliesTo <{LV2_URI}> ;\n\trdfs:label \"{label}\" ;\n"
                f"\tstate:state [ <{LV2_URI}:StateString> \"{framework_base64(state)}\" ] .\n")


def vst3_session(state, path):
    text = open(path, encoding="utf-8").read()
    processor = re.search(rf'<Processor [^>]*type="vst3" unique-id="{VST3_CLASS}"', text)
    if processor is None:
        raise SystemExit(f"{path} holds no VST3 \"Kelvo Lab Multi\"")
    chunk = re.compile(r"<chunk>[^<]*</chunk>")
    found = chunk.search(text, processor.end())
    if found is None:
        raise SystemExit(f"{path} holds no saved state of the VST3 plug-in")
    replacement = "<chunk>" + base64.b64encode(vstpreset(state)).decode("ascii") + "</chunk>"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text[:found.start()] + replacement + text[found.end():])


def main():
    args = sys.argv[1:]
    if len(args) < 5 or args[0] not in ("lv2-preset", "vst3-session") or len(args) != (6 if args[0] == "lv2-preset" else 5):
        raise SystemExit(__doc__)
    state = routed(open(args[1], "rb").read(), int(args[2]), int(args[3]))
    if args[0] == "lv2-preset":
        lv2_preset(state, args[4], args[5])
    else:
        vst3_session(state, args[4])


if __name__ == "__main__":
    main()
