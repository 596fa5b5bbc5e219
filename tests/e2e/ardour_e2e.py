#!/usr/bin/env python3
"""Brivane inside Ardour 7, headless, from scan to automation.

  ardour_e2e.py --bundle Brivane.vst3 --chain brivane_chain --work DIR

Steps, each failing with a message that names it:
  1 scan        Ardour's VST3 scanner finds "Brivane" by "TRALVEX_AUDIO" with one
                input and one output bus
  2 parameters  the host lists the thirteen parameters and the bypass as defined
  3 defaults    a render at the defaults equals the chain run on the same input
  4 processing  a compressing setting lowers the peak as the chain does; bypass
                gives the input back
  5 state       with only the plug-in's state record left in the session file,
                every value and the render come back after reload
  6 automation  an automated parameter changes the output where it changes
"""

import argparse
import base64
import math
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "ardour"))
import ardourhost  # noqa: E402
import brivane_params as bp  # noqa: E402
import wavfile  # noqa: E402

RATE = 48000
LEAD = RATE            # silence before the signal, in samples
SIGNAL = 2 * RATE      # the recorded test signal
TOTAL = LEAD + SIGNAL
SETTLE = LEAD + RATE // 5  # levels are compared from 0.2 s into the signal
DEVICE = "Sine Wave"
BOUNCE_BLOCK = 8192    # the block of a bounce

COMPRESSING = {"Comp 1 Threshold": -20.0, "Comp 1 Ratio": 4.0, "Comp 2 Threshold": -6.0}
# Every parameter away from its default, so that each one must come back.
STATE = {"Comp 1 Input": 2.5, "Comp 1 Output": -1.5, "Comp 1 Threshold": -12.0,
         "Comp 1 Ratio": 3.0, "Comp 1 Attack": 5.0, "Comp 1 Release": 80.0,
         "Comp 2 Input": 1.0, "Comp 2 Output": -2.0, "Comp 2 Threshold": -9.0,
         "Comp 2 Ratio": 4.0, "Comp 2 Attack": 10.0, "Comp 2 Release": 300.0,
         "VU Meter View": 2.0}
# A snapshot with the compressing setting alone: the other parameters stay
# at their defaults, as in most sessions.
PARTLY_SET = "compressing"
AUTOMATED = "Comp 2 Output"
AUTOMATION_AT = LEAD + RATE + 100
AUTOMATED_TO = 4.0


class StepFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise StepFailed(message)


class Run:
    def __init__(self, args):
        self.work = os.path.abspath(args.work)
        self.chain = os.path.abspath(args.chain)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.ardour = ardourhost.PrivateArdour(os.path.join(self.work, "ardour"))
        self.built = os.path.abspath(args.bundle)
        self.bundle = None  # the copy in the private ~/.vst3, made by step 1
        self.session = os.path.join(self.work, "session")

    def path(self, name):
        return os.path.join(self.work, name)

    def render(self, name, label, through=True):
        """A bounce of the track, after the plug-in (or before it)."""
        return {"op": "bounce", "file": self.path(name + ".files.json"), "samples": TOTAL,
                "through": through, "label": label}

    def describe(self, name, label):
        return {"op": "describe", "file": self.path(name), "label": label}

    def read(self, name):
        """A render's channels; a bounce is also kept as NAME.wav."""
        listing = self.path(name + ".files.json")
        if os.path.exists(listing):
            rate, channels = ardourhost.bounced(listing, self.path(name + ".wav"))
        else:
            rate, channels = wavfile.read(self.path(name + ".wav"))
        check(rate == RATE and len(channels) == 2 and len(channels[0]) == TOTAL,
              f"{name}: {len(channels)} channels of {len(channels[0])} samples at {rate} Hz, "
              f"not 2 of {TOTAL} at {RATE}")
        return channels

    def values(self, name):
        return {p["title"]: p["value"] for p in ardourhost.read_json(self.path(name))["parameters"]}

    def expected(self, name, settings):
        """The chain run directly on the recorded input: every parameter
        converted at the host's rate, then `settings` ({title: plain})."""
        self.read("input")
        args = [self.chain, "--rate", str(RATE), "--restore"]
        for title, value in settings.items():
            args += ["--set", f"{bp.by_title(title).index}={value!r}"]
        args += [self.path("input.wav"), self.path(name + ".wav")]
        run = subprocess.run(args, capture_output=True, text=True)
        check(run.returncode == 0, f"brivane_chain failed: {run.stderr.strip()}")
        return self.read(name)


# Steps -----------------------------------------------------------------------

def step_scan(run):
    check(os.path.isfile(ardourhost.bundle_module(run.built)),
          f"no {ardourhost.bundle_module(run.built)}: build the bundle first")
    run.bundle = ardourhost.install_bundle(run.built, os.path.join(run.ardour.home, ".vst3"))
    output, records = run.ardour.scan(run.bundle)
    check("Found Plugin: Brivane" in output,
          f"the scanner did not find Brivane in {run.bundle}; it said:\n{output.strip()}")
    check(len(records) == 1, f"the scanner cached {len(records)} classes, not one")
    r = records[0]
    check(r.get("name") == "Brivane" and r.get("vendor") == "TRALVEX_AUDIO",
          f"cached as {r.get('name')!r} by {r.get('vendor')!r}")
    main_in, main_out = ardourhost.main_buses(output)
    check(main_in == [2] and main_out == [2],
          f"main buses: inputs {main_in}, outputs {main_out} (channels per bus); "
          "expected one stereo input and one stereo output")
    check(r.get("n_aux_inputs") == "0" and r.get("n_aux_outputs") == "0",
          f"auxiliary buses: {r.get('n_aux_inputs')} in, {r.get('n_aux_outputs')} out")


# What each Ardour step is for, so that a failing one names its step.
PARAMETERS, DEFAULTS, PROCESSING = "step 2 (parameters)", "step 3 (defaults)", "step 4 (processing)"
STATE_STEP, AUTOMATION = "step 5 (state)", "step 6 (automation)"


def session_with_plugin(run):
    """One Ardour run: records the input and renders what steps 2 to 5
    compare, each render from a new instance of the plug-in (its chain's
    state carries over from one render to the next), then saves the
    session."""
    insert = {"op": "insert", "name": "Brivane", "type": "VST3"}
    steps = [
        {"op": "engine", "device": DEVICE, "rate": RATE, "label": PARAMETERS},
        {"op": "create", "dir": run.session, "name": "e2e", "rate": RATE, "label": PARAMETERS},
        {"op": "record", "seconds": SIGNAL / RATE + 1.0, "samples": SIGNAL,
         "label": PARAMETERS + ", recording the input"},
        {"op": "place", "lead": LEAD, "samples": SIGNAL, "label": PARAMETERS},
        dict(insert, label=PARAMETERS),
        run.describe("listed_params.json", PARAMETERS),
        run.render("input", DEFAULTS + ", rendering the input", through=False),
        run.render("defaults", DEFAULTS),
        dict(insert, label=PROCESSING),
        {"op": "set", "values": COMPRESSING, "label": PROCESSING},
        run.describe("compressing_params.json", PROCESSING),
        run.render("compressed", PROCESSING),
        # Saved before the bypass is touched: the plug-in's state records the
        # bypass as its processing last saw it.
        {"op": "save", "snapshot": PARTLY_SET, "label": STATE_STEP},
        {"op": "enable", "on": False, "label": PROCESSING},
        run.render("bypassed", PROCESSING),
        dict(insert, label=STATE_STEP),
        {"op": "set", "values": STATE, "label": STATE_STEP},
        run.describe("saved_params.json", STATE_STEP),
        run.render("saved", STATE_STEP),
        {"op": "save", "label": STATE_STEP},
        {"op": "close", "label": STATE_STEP},
    ]
    run.ardour.run(steps)


def step_parameters(run):
    listed = ardourhost.read_json(run.path("listed_params.json"))
    check(listed["name"] == "Brivane", f"Ardour names the plug-in {listed['name']!r}")
    check(listed["maker"] == "TRALVEX_AUDIO", f"Ardour's maker is {listed['maker']!r}")
    params = listed["parameters"]
    titles = [p["title"] for p in params]
    expected_titles = [bp.BYPASS_TITLE] + [p.title for p in bp.PARAMS]
    check(titles == expected_titles, f"Ardour lists {titles}, expected {expected_titles}")
    bypass = params[0]
    check(bypass["toggled"] and bypass["lower"] == 0 and bypass["upper"] == 1
          and bypass["normal"] == 0 and bypass["value"] == 0,
          f"Bypass is listed as {bypass}")
    for p, d in zip(params[1:], bp.PARAMS):
        # Ardour keeps normalised values as 32-bit floats, so a plain value
        # read back through the plug-in's own curve carries that rounding.
        tolerance = 1e-6 * (d.max - d.min)
        problems = []
        if (p["lower"], p["upper"]) != (d.min, d.max):
            problems.append(f"range {p['lower']}..{p['upper']}, expected {d.min}..{d.max}")
        if abs(p["normal"] - d.default) > tolerance:
            problems.append(f"default {p['normal']}, expected {d.default}")
        if abs(p["value"] - d.default) > tolerance:
            problems.append(f"initial value {p['value']}, expected the default {d.default}")
        stepped = bool(d.texts)
        if p["integer_step"] != stepped or (stepped and p["rangesteps"] != len(d.texts)):
            problems.append(f"steps: integer {p['integer_step']}, {p['rangesteps']} positions; "
                            f"expected {len(d.texts) if stepped else 'continuous'}")
        if p["toggled"]:
            problems.append("listed as a switch")
        check(not problems, f"{d.title}: " + "; ".join(problems))


def step_defaults(run):
    source = run.read("input")
    for c in range(2):
        check(_peak_db(source, c) > -30.0, f"the recorded input is silent in channel {c}")
    rendered = run.read("defaults")
    expected = run.expected("defaults_chain", {})
    _same_levels(rendered, expected)
    _same_samples(rendered, expected, "the render at the defaults",
                  "the chain at its defaults", run, {})


def delivered(run, listing, wanted):
    """The plain values that the plug-in holds after Ardour set `wanted`
    ({title: plain}). Ardour turns a plain value into a normalised one through
    the plug-in and passes both on as 32-bit floats, so the plug-in holds
    toPlain(float(toNormalized(float(v)))); Ardour itself shows that value
    rounded to a float, which is checked here."""
    shown = run.values(listing)
    held = {}
    for title, value in wanted.items():
        d = bp.by_title(title)
        held[title] = d.plain(ardourhost.host_float(d.normalized(ardourhost.host_float(value))))
        check(ardourhost.host_float(held[title]) == shown[title],
              f"{title} reads {shown[title]!r} after setting it to {value!r}; "
              f"expected {ardourhost.host_float(held[title])!r}")
    return held


def step_processing(run):
    settings = delivered(run, "compressing_params.json", COMPRESSING)
    source = run.read("input")
    rendered = run.read("compressed")
    expected = run.expected("compressed_chain", settings)
    drop = [_peak_db(source, c) - _peak_db(rendered, c) for c in range(2)]
    chain_drop = [_peak_db(source, c) - _peak_db(expected, c) for c in range(2)]
    check(all(d > 0.5 for d in chain_drop),
          f"the chain lowers the peak by only {chain_drop} dB: not a compressing setting")
    check(all(abs(a - b) <= 0.1 for a, b in zip(drop, chain_drop)),
          f"the plug-in lowers the peak by {drop} dB, the chain by {chain_drop} dB")
    _same_samples(rendered, expected, "the compressed render", "the chain", run, settings)
    bypassed = run.read("bypassed")
    _same_samples(bypassed, source, "the render with bypass on", "the input")


def _plugin_state(run, snapshot="e2e"):
    """A session file's tree and its Brivane processor's state element."""
    path = os.path.join(run.session, snapshot + ".ardour")
    tree = ET.parse(path)
    procs = [p for p in tree.getroot().iter("Processor")
             if p.get("type") == "vst3" and p.get("name") == "Brivane"]
    check(len(procs) == 1, f"the session file holds {len(procs)} Brivane processors")
    proc = procs[0]
    state = proc.find("vst3")
    check(state is not None and state.find("chunk") is not None,
          "the session file keeps no state record (chunk) for Brivane")
    return path, tree, proc, state


def plugin_record(run):
    """The plug-in's own state record in the saved session."""
    return _component_state(_plugin_state(run)[3].find("chunk").text)


def strip_parameter_copies(run, snapshot):
    """Leaves only the plug-in's state record (the chunk) in a session file."""
    path, tree, proc, state = _plugin_state(run, snapshot)
    removed = 0
    for port in state.findall("Port"):
        state.remove(port)
        removed += 1
    for control in proc.findall("Controllable"):
        proc.remove(control)
        removed += 1
    check(removed > 0, "the session file holds no parameter values of Ardour's own")
    tree.write(path, xml_declaration=True, encoding="UTF-8")


def _component_state(text):
    """The plug-in's own record inside Ardour's chunk (a VST3 preset stream:
    'VST3', version, class id, list offset; 'List' of id, offset, size)."""
    data = base64.b64decode(text)
    check(data[:4] == b"VST3", "the chunk is not a VST3 state stream")
    (list_at,) = struct.unpack_from("<q", data, 40)
    check(data[list_at:list_at + 4] == b"List", "the chunk has no entry list")
    (count,) = struct.unpack_from("<i", data, list_at + 4)
    for i in range(count):
        at = list_at + 8 + 20 * i
        offset, size = struct.unpack_from("<qq", data, at + 4)
        if data[at:at + 4] == b"Comp":
            return data[offset:offset + size]
    raise StepFailed("the chunk holds no component state")


def session_reloaded(run):
    """A second Ardour run on the saved session, loaded anew for each render
    so that each starts from the restored plug-in: the snapshot with the
    compressing setting, the values and a render after reload (saved again,
    for the plug-in's record), then a render with one parameter automated."""
    before = STATE[AUTOMATED]
    load = {"op": "load", "dir": run.session, "name": "e2e", "label": STATE_STEP}
    steps = [
        {"op": "engine", "device": "Silence", "rate": RATE, "label": STATE_STEP},
        dict(load, name=PARTLY_SET),
        run.render("compressed_reloaded", STATE_STEP),
        {"op": "close", "label": STATE_STEP},
        load,
        run.describe("reloaded_params.json", STATE_STEP),
        run.render("reloaded", STATE_STEP),
        {"op": "save", "label": STATE_STEP},
        {"op": "close", "label": STATE_STEP},
        dict(load, label=AUTOMATION),
        {"op": "automate", "title": AUTOMATED,
         "points": [[0, before], [AUTOMATION_AT, before], [AUTOMATION_AT + 1, AUTOMATED_TO]],
         "label": AUTOMATION},
        run.render("automated", AUTOMATION),
        {"op": "close", "label": AUTOMATION},
    ]
    run.ardour.run(steps)


def step_state(run, saved, reloaded):
    """`saved` and `reloaded`: the plug-in's state records in the session
    file before saving and after reload."""
    held = delivered(run, "saved_params.json", STATE)
    for name, record in (("before saving", saved), ("after reload", reloaded)):
        check(len(record) == 108, f"the plug-in's state record {name} has {len(record)} bytes, "
              "not 108")
    stored = struct.unpack_from("<13di", saved)
    for d in bp.PARAMS:
        check(held[d.title] != d.default, f"{d.title}: the step needs every value changed")
        check(stored[d.index] == held[d.title],
              f"the state record holds {stored[d.index]!r} for {d.title}; "
              f"the plug-in was given {held[d.title]!r}")
    check(stored[13] == 0, f"the state record holds bypass {stored[13]}")
    restored = struct.unpack_from("<13di", reloaded)
    for d, before, after in zip(bp.PARAMS, stored, restored):
        check(before == after, f"{d.title} was {before!r} before saving and is {after!r} "
              "after reload")
    shown = run.values("reloaded_params.json")
    for title, value in run.values("saved_params.json").items():
        check(shown[title] == value,
              f"Ardour shows {title} as {value!r} before saving, {shown[title]!r} after reload")
    _same_samples(run.read("reloaded"), run.read("saved"),
                  "the render after reload", "the render before saving")
    _same_samples(run.read("compressed_reloaded"), run.read("compressed"),
                  "the render of the compressing setting after reload",
                  "its render before saving (attack and release at their defaults)")


def step_automation(run):
    base = run.read("reloaded")
    automated = run.read("automated")
    first = min((i for c in range(2) for i in range(TOTAL) if automated[c][i] != base[c][i]),
                default=None)
    check(first is not None, f"automating {AUTOMATED} changed nothing in the render")
    # The plug-in takes the last value of each block, so the change starts
    # with the block that holds the automation's step.
    check(first % BOUNCE_BLOCK == 0 and AUTOMATION_AT - BOUNCE_BLOCK < first <= AUTOMATION_AT,
          f"the output changes from sample {first}; the automation steps at {AUTOMATION_AT}")
    ratio = math.exp((AUTOMATED_TO - STATE[AUTOMATED]) * 0.1151292546497)
    for c in range(2):
        for i in range(first, TOTAL):
            if abs(base[c][i]) > 1e-3:
                got = automated[c][i] / base[c][i]
                check(abs(got / ratio - 1.0) < 1e-5,
                      f"channel {c}, sample {i}: the output changed by {got}, "
                      f"expected {ratio} ({STATE[AUTOMATED]} to {AUTOMATED_TO} dB)")


# Comparisons -------------------------------------------------------------------

def _peak_db(channels, c):
    return wavfile.decibels(wavfile.levels(channels[c][SETTLE:])[0])


def _same_levels(rendered, expected):
    for c in range(2):
        got = [wavfile.decibels(v) for v in wavfile.levels(rendered[c][SETTLE:])]
        want = [wavfile.decibels(v) for v in wavfile.levels(expected[c][SETTLE:])]
        check(all(abs(a - b) <= 0.1 for a, b in zip(got, want)),
              f"channel {c}: peak and RMS {got} dB, the chain's {want} dB")


def _same_samples(got, want, what, reference, run=None, settings=None):
    for c in range(2):
        diffs = [i for i in range(TOTAL) if got[c][i] != want[c][i]]
        if diffs:
            worst = max(abs(got[c][i] - want[c][i]) for i in diffs)
            message = (f"{what} differs from {reference} in {len(diffs)} samples of channel {c}, "
                       f"from sample {diffs[0]}, by up to {worst:.3g}")
            if run is not None:
                message += _diagnose(run, got, settings)
            raise StepFailed(message)


def _diagnose(run, got, settings):
    """Names the plug-in's known way to go wrong in a host that sets its rate
    after initialising it: attack and release left at 44,100 Hz."""
    args = [run.chain, "--rate", str(RATE)]
    for title, value in settings.items():
        args += ["--set", f"{bp.by_title(title).index}={value!r}"]
    out = run.path("diagnosis.wav")
    if subprocess.run(args + [run.path("input.wav"), out], capture_output=True).returncode:
        return ""
    rate, other = wavfile.read(out)
    if all(other[c] == got[c] for c in range(2)):
        return ("; it equals the chain with the attack and release times converted at "
                "44,100 Hz: the plug-in keeps the times it converted before the host's "
                f"processing setup at {RATE} Hz")
    return ""


STEPS = [
    ("1", "scan", step_scan),
    ("2", "parameters", step_parameters),
    ("3", "defaults", step_defaults),
    ("4", "processing", step_processing),
    ("5", "state", step_state),
    ("6", "automation", step_automation),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bundle", required=True)
    parser.add_argument("--chain", required=True, help="the brivane_chain tool")
    parser.add_argument("--work", required=True, help="scratch folder, emptied first")
    args = parser.parse_args()
    current = "setup"
    try:
        run = Run(args)
        for number, name, body in STEPS:
            current = f"step {number} ({name})"
            if number == "2":
                session_with_plugin(run)
            if number == "5":
                saved = plugin_record(run)
                for snapshot in ("e2e", PARTLY_SET):
                    strip_parameter_copies(run, snapshot)
                session_reloaded(run)
                body(run, saved, plugin_record(run))
            else:
                body(run)
            print(f"{current}: ok", flush=True)
    except (StepFailed, ardourhost.HostError, OSError, wavfile.WavError) as e:
        # Failures inside an Ardour run name their step themselves.
        message = str(e) if str(e).startswith("step ") else f"{current}: {e}"
        print(f"FAILED {message}\n(logs and files in {args.work})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
