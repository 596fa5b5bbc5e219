#!/usr/bin/env python3
"""Brivane in Ardour, headless: installs the bundle, lets Ardour scan it, and
renders an input without and with compression.

  demo.py [--bundle B] [--input WAV | --device SIGNAL] [--seconds S]
          [--set "TITLE=VALUE" ...] [--out DIR]

The input is one of the test signals of Ardour's dummy backend ("Sine Wave"
unless --device names another), recorded into the session, or a WAV file.
The compressed render uses first-stage threshold -20 dB, ratio 4 and
second-stage threshold -6 dB; each --set changes or adds a parameter by its
title and plain value (dB, ms, ratio, or a list text such as "2.5").
"""

import argparse
import os
import shutil
import sys

import ardourhost
import brivane_params as bp
import wavfile

COMPRESSING = {"Comp 1 Threshold": -20.0, "Comp 1 Ratio": 4.0, "Comp 2 Threshold": -6.0}
RATE = 48000
LEAD = 0.5    # seconds of silence before the input, so the plug-in starts settled
SETTLE = 0.2  # seconds into the input from which levels are measured


def parse_args():
    repo = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bundle", default=os.path.join(repo, "build", "release", "Brivane.vst3"))
    parser.add_argument("--vst3-dir", default=os.path.expanduser("~/.vst3"),
                        help="where the bundle is installed (default ~/.vst3)")
    parser.add_argument("--input", help="a WAV file (mono or stereo) instead of a test signal")
    parser.add_argument("--device", default="Sine Wave", help="the dummy backend's test signal")
    parser.add_argument("--seconds", type=float, default=3.0, help="length of the test signal")
    parser.add_argument("--set", action="append", default=[], metavar="TITLE=VALUE")
    parser.add_argument("--out", default=os.path.join(repo, "build", "demo"))
    args = parser.parse_args()
    settings = dict(COMPRESSING)
    for item in args.set:
        title, _, text = item.partition("=")
        try:
            settings[title.strip()] = bp.parse_plain(bp.by_title(title.strip()), text.strip())
        except KeyError:
            parser.error(f"no parameter {title.strip()!r}; the titles are: "
                         + ", ".join(p.title for p in bp.PARAMS))
        except ValueError as e:
            parser.error(str(e))
    if not os.path.isfile(ardourhost.bundle_module(args.bundle)):
        parser.error(f"no {ardourhost.bundle_module(args.bundle)}; build the release "
                     "configuration first")
    if args.seconds <= SETTLE:
        parser.error(f"--seconds must be above {SETTLE}")
    return args, settings


def record_input(ardour, args, session):
    """A session whose track holds the input; returns (rate, samples)."""
    if args.input:
        rate, channels = wavfile.read(args.input)
        if len(channels) > 2:
            raise ardourhost.HostError(f"{args.input} has {len(channels)} channels; "
                                       "the track takes one or two")
        device, seconds = "Silence", 0.3
    else:
        rate, device, seconds = RATE, args.device, args.seconds
    ardour.run([
        {"op": "engine", "device": device, "rate": rate, "label": "starting Ardour"},
        {"op": "create", "dir": session, "name": "demo", "rate": rate, "label": "new session"},
        {"op": "record", "seconds": seconds + 0.5, "samples": int(seconds * rate),
         "label": "recording the input"},
        {"op": "save", "label": "recording the input"},
        {"op": "close", "label": "recording the input"},
    ])
    if not args.input:
        return rate, int(seconds * rate)
    # The take stands in for the file: its audio files get the file's samples.
    files = ardourhost.region_sources(session, "demo")
    for i, path in enumerate(files):
        wavfile.write_float(path, rate, [channels[min(i, len(channels) - 1)]])
    return rate, len(channels[0])


def render(ardour, args, session, rate, samples, settings):
    lead = int(LEAD * rate)
    total = lead + samples
    out = args.out
    insert = {"op": "insert", "name": "Brivane", "type": "VST3", "label": "inserting Brivane"}

    def bounce(name, through=True):
        return {"op": "bounce", "samples": total, "through": through,
                "file": os.path.join(out, name + ".files.json"), "label": f"rendering {name}"}

    ardour.run([
        {"op": "engine", "device": "Silence", "rate": rate, "label": "starting Ardour"},
        {"op": "load", "dir": session, "name": "demo", "label": "loading the session"},
        {"op": "place", "lead": lead, "samples": samples, "label": "placing the input"},
        insert,
        {"op": "describe", "file": os.path.join(out, "plugin.json"), "label": "listing Brivane"},
        bounce("input", through=False),
        bounce("uncompressed"),
        insert,
        {"op": "set", "values": settings, "label": "setting the parameters"},
        {"op": "describe", "file": os.path.join(out, "settings.json"), "label": "listing Brivane"},
        bounce("compressed"),
        {"op": "save", "label": "saving the session"},
        {"op": "close", "label": "saving the session"},
    ])
    renders = {}
    for name in ("input", "uncompressed", "compressed"):
        listing, wav = os.path.join(out, name + ".files.json"), os.path.join(out, name + ".wav")
        renders[name] = (wav, ardourhost.bounced(listing, wav)[1])
        os.remove(listing)
    return lead, renders


def levels_line(label, channels, start):
    peaks, rmss = zip(*(wavfile.levels(c[start:]) for c in channels))
    return f"  {label:<34} {_db(peaks)}   {_db(rmss)}"


def _db(values):
    return " / ".join(f"{wavfile.decibels(v):7.2f}" for v in values)


def describe_range(p):
    """Range and default as Ardour shows them (plain values)."""
    kind = ", switch" if p["toggled"] else f", {p['rangesteps']} steps" if p["integer_step"] else ""
    return f"{p['lower']:g} .. {p['upper']:g}{kind}", f"{p['normal']:.4g}"


def bus_text(channels, direction):
    counts = " + ".join(str(c) for c in channels) or "no"
    return f"{len(channels)} {direction} bus{'es' if len(channels) != 1 else ''} ({counts} channels)"


def shown_value(title, value):
    d = bp.by_title(title)
    if d.texts:
        return d.texts[int(value)]
    return f"{value:g} {d.units}".rstrip()


def summary(args, installed, scan_output, scanned, rate, lead, renders, settings):
    plugin = ardourhost.read_json(os.path.join(args.out, "plugin.json"))
    shown = {p["title"]: p["value"]
             for p in ardourhost.read_json(os.path.join(args.out, "settings.json"))["parameters"]}
    record = scanned[0]
    print()
    print(f"Brivane in Ardour (headless, dummy audio engine, {rate} Hz)")
    print(f"  installed bundle: {installed}")
    inputs, outputs = ardourhost.main_buses(scan_output)
    print(f"  scanner: \"{record['name']}\" by {record['vendor']}, category {record['category']}, "
          f"version {record['version']}; {bus_text(inputs, 'input')}, "
          f"{bus_text(outputs, 'output')}")
    print(f"  Ardour: \"{plugin['name']}\" by {plugin['maker']}, "
          f"{len(plugin['parameters'])} parameters:")
    print(f"    {'title':<18} {'range':<20} {'default':<8} units or texts")
    for p in plugin["parameters"]:
        if p["title"] == bp.BYPASS_TITLE:
            meaning = " / ".join(bp.BYPASS_TEXTS)
        else:
            d = bp.by_title(p["title"])
            meaning = " / ".join(d.texts) if d.texts else d.units
        span, default = describe_range(p)
        print(f"    {p['title']:<18} {span:<20} {default:<8} {meaning}")
    print("    (range and default as Ardour shows them, in plain values; Ardour gives scripts")
    print("     neither units nor value texts, so the last column is the plug-in's definition)")
    source = f"file {args.input}" if args.input else f"test signal \"{args.device}\""
    seconds = (len(renders["input"][1][0]) - lead) / rate
    print(f"  input: {source}, {seconds:.2f} s after {LEAD} s of silence")
    print("  compressed with: " + ", ".join(f"{t} {shown_value(t, shown[t])}" for t in settings))
    start = lead + int(SETTLE * rate)
    print(f"  levels from {SETTLE} s into the input, dBFS      peak L / R        RMS L / R")
    for name, label in (("input", "input"), ("uncompressed", "output without compression"),
                        ("compressed", "output with compression")):
        print(levels_line(label, renders[name][1], start))
    print("  rendered WAV files (32-bit float):")
    for name, (path, _) in renders.items():
        print(f"    {name:<13} {path}")
    print(f"  Ardour session: {os.path.join(args.out, 'session')}")


def main():
    args, settings = parse_args()
    out = args.out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    installed = ardourhost.install_bundle(args.bundle, args.vst3_dir)
    print(f"installed {installed}")
    ardour = ardourhost.PrivateArdour(os.path.join(out, "ardour"), vst3_path=[args.vst3_dir])
    output, scanned = ardour.scan(installed)
    if "Found Plugin: Brivane" not in output or len(scanned) != 1:
        print(f"Ardour's scanner did not find Brivane in {installed}:\n{output}", file=sys.stderr)
        return 1
    session = os.path.join(out, "session")
    shutil.rmtree(session, ignore_errors=True)
    try:
        rate, samples = record_input(ardour, args, session)
        lead, renders = render(ardour, args, session, rate, samples, settings)
    except (ardourhost.HostError, wavfile.WavError) as e:
        print(f"failed: {e}\n(Ardour's logs are in {ardour.root})", file=sys.stderr)
        return 1
    summary(args, installed, output, scanned, rate, lead, renders, settings)
    return 0


if __name__ == "__main__":
    sys.exit(main())
