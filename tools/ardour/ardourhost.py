"""Ardour 7 without a display: a private home for it, its VST3 scanner, and
sessions run by ardour7-lua through session.lua.

Everything Ardour writes (configuration, plug-in cache, sessions) stays under
one folder; the user's own Ardour setup is never read or touched.
"""

import glob
import json
import os
import shutil
import struct
import subprocess
import time
import xml.etree.ElementTree as ET

import wavfile

HERE = os.path.dirname(os.path.abspath(__file__))
SESSION_SCRIPT = os.path.join(HERE, "session.lua")
ARDOUR_LIB = "/usr/lib/ardour7"
SCANNER = os.path.join(ARDOUR_LIB, "ardour-vst3-scanner")
LUA_SESSION = "ardour7-lua"

# Ardour hides its dummy backend unless told otherwise.
_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
</Ardour>
"""


class HostError(Exception):
    pass


def host_float(x):
    """Ardour hands plug-in parameter values on as 32-bit floats."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


class PrivateArdour:
    """A private HOME and XDG folders under `root`, set up for headless runs.

    `vst3_path` adds folders to Ardour's VST3 search path (VST3_PATH)."""

    def __init__(self, root, vst3_path=()):
        self.root = os.path.abspath(root)
        home = os.path.join(self.root, "home")
        self.env = dict(os.environ)
        self.env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "run"),
        })
        self.env.pop("DISPLAY", None)
        if vst3_path:
            self.env["VST3_PATH"] = ":".join(os.path.abspath(p) for p in vst3_path)
        else:
            self.env.pop("VST3_PATH", None)
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "ardour7")
        os.makedirs(config, exist_ok=True)
        os.makedirs(self.env["XDG_CACHE_HOME"], exist_ok=True)
        os.makedirs(self.env["XDG_DATA_HOME"], exist_ok=True)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        with open(os.path.join(config, "config"), "w") as f:
            f.write(_CONFIG)
        self._jobs = 0

    @property
    def home(self):
        return self.env["HOME"]

    def scan(self, bundle):
        """Runs Ardour's VST3 scanner on a bundle, refreshing its cache entry.

        Returns (scanner output, [class records from the cache]). The scanner
        exits 0 even when the module does not load, so callers judge the
        records and the output, not the exit status."""
        if not os.path.exists(SCANNER):
            raise HostError(f"{SCANNER} is missing (apt-get install ardour)")
        env = dict(self.env, LD_LIBRARY_PATH=ARDOUR_LIB)
        run = subprocess.run([SCANNER, "-f", "-v", bundle], env=env, capture_output=True,
                             text=True, timeout=120)
        output = run.stdout + run.stderr
        with open(os.path.join(self.root, "scan.log"), "w") as f:
            f.write(output)
        return output, self.cached_classes(bundle)

    def cached_classes(self, bundle):
        """The class records of the scanner's cache entry for this bundle."""
        bundle = os.path.abspath(bundle)
        records = []
        for path in glob.glob(os.path.join(self.env["XDG_CACHE_HOME"], "ardour7", "vst", "*.v3i")):
            cache = ET.parse(path).getroot()
            if cache.get("bundle") == bundle:
                records += [dict(info.attrib) for info in cache.iter("VST3Info")]
        return records

    def run(self, steps, timeout=300):
        """Runs one ardour7-lua process through the steps of session.lua.

        Each step is a dict with "op" and its arguments. Raises HostError with
        Ardour's message when a step fails."""
        self._jobs += 1
        job = os.path.join(self.root, f"job{self._jobs}.lua")
        with open(job, "w") as f:
            f.write("return " + _lua(steps) + "\n")
        try:
            run = subprocess.run([LUA_SESSION, SESSION_SCRIPT, job], env=self.env,
                                 capture_output=True, text=True, timeout=timeout,
                                 stdin=subprocess.DEVNULL)
        except FileNotFoundError:
            raise HostError(f"{LUA_SESSION} is not installed (apt-get install ardour)")
        except subprocess.TimeoutExpired:
            raise HostError(f"ardour7-lua did not finish within {timeout} s ({job})")
        log = run.stdout + run.stderr
        with open(job[:-4] + ".log", "w") as f:
            f.write(log)
        errors = [line[len("Error: "):] for line in log.splitlines() if line.startswith("Error: ")]
        if run.returncode != 0 or errors:
            raise HostError("; ".join(errors) or f"ardour7-lua exited with {run.returncode}: "
                            + log.strip()[-2000:])
        return log


def main_buses(scan_output):
    """Channel counts of the main audio input and output buses, from the
    scanner's verbose bus listing."""
    buses = {"kInput": [], "kOutput": []}
    current = None
    for line in scan_output.splitlines():
        if "media: kAudio" in line:
            direction = line.split("dir: ")[1].split()[0]
            current = buses[direction] if "type: kMain" in line else None
        elif "media:" in line:
            current = None
        elif "- bus:" in line and current is not None:
            current.append(int(line.rsplit("count:", 1)[1]))
    return buses["kInput"], buses["kOutput"]


def read_json(path):
    with open(path) as f:
        return json.load(f)


def bounced(listing, wav=None):
    """The channels of a bounce (the JSON list of its mono files), written
    as one WAV file too when `wav` is given."""
    channels = []
    for path in read_json(listing):
        rate, (samples,) = wavfile.read(path)
        channels.append(samples)
    if wav:
        wavfile.write_float(wav, rate, channels)
    return rate, channels


_LUA_PLAIN = frozenset(b" ./-_:#%+=(),")


def _lua(value):
    """A Python value (dict, list, str, number, bool) as a Lua constructor."""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return repr(value)
    if isinstance(value, str):
        return '"' + "".join(chr(b) if chr(b).isalnum() and b < 128 or b in _LUA_PLAIN
                             else "\\%03d" % b for b in value.encode("utf-8")) + '"'
    if isinstance(value, dict):
        return "{" + ", ".join("[" + _lua(k) + "] = " + _lua(v) for k, v in value.items()) + "}"
    return "{" + ", ".join(_lua(v) for v in value) + "}"


def bundle_module(bundle):
    """The shared object inside a Linux VST3 bundle (NAME.vst3 holds
    Contents/x86_64-linux/NAME.so)."""
    name = os.path.splitext(os.path.basename(os.path.normpath(bundle)))[0]
    return os.path.join(bundle, "Contents", "x86_64-linux", name + ".so")


def install_bundle(bundle, folder):
    """Copies a bundle into a VST3 folder, replacing an older copy.

    The copy is dated a few seconds back: Ardour ignores a cache entry that
    is not newer than the module, and a scan right after the copy could
    otherwise fall into the same second."""
    target = os.path.join(folder, os.path.basename(os.path.normpath(bundle)))
    os.makedirs(folder, exist_ok=True)
    if os.path.islink(target) or os.path.isfile(target):
        os.remove(target)
    elif os.path.isdir(target):
        shutil.rmtree(target)
    shutil.copytree(bundle, target)
    past = time.time() - 5
    for top, dirs, files in os.walk(target):
        for name in dirs + files:
            os.utime(os.path.join(top, name), (past, past))
    os.utime(target, (past, past))
    return target


def region_sources(session_dir, name):
    """The audio files of the track's region in a saved session, by channel."""
    root = ET.parse(os.path.join(session_dir, name + ".ardour")).getroot()
    sources = {s.get("id"): s.get("name") for s in root.iter("Source")}
    regions = [r for p in root.iter("Playlist") for r in p.iter("Region")]
    if len(regions) != 1:
        raise HostError(f"the session holds {len(regions)} regions, not one")
    region = regions[0]
    files = []
    for c in range(int(region.get("channels"))):
        found = glob.glob(os.path.join(session_dir, "interchange", "*", "audiofiles",
                                       glob.escape(sources[region.get(f"source-{c}")])))
        if len(found) != 1:
            raise HostError(f"cannot find the region's file for channel {c}")
        files.append(found[0])
    return files
