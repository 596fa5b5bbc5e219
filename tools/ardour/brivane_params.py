"""Brivane's thirteen parameters as the plug-in defines them, and the mapping
between their plain values and the normalised 0..1 values that a VST3 host
works with (the plug-in's own shapes: linear, or a power curve)."""

import math
from dataclasses import dataclass


@dataclass(frozen=True)
class Param:
    index: int
    title: str
    units: str
    default: float
    min: float
    max: float
    exponent: float = 1.0
    texts: tuple = ()  # list texts by position; empty for continuous ones

    def normalized(self, plain):
        """The host-side value for a plain value (clamped into 0..1)."""
        n = (plain - self.min) / (self.max - self.min)
        if self.exponent != 1.0:
            n = math.pow(n, 1.0 / self.exponent) if n > 0.0 else 0.0
        return min(1.0, max(0.0, n))

    def plain(self, normalized):
        """The plain value that the plug-in stores for a host-side value."""
        if self.exponent != 1.0:
            v = self.min + math.pow(normalized, self.exponent) * (self.max - self.min)
        else:
            v = self.min + normalized * (self.max - self.min)
        if self.texts:
            v = math.floor(abs(v) + 0.5) * (1.0 if v >= 0.0 else -1.0)
        return min(self.max, max(self.min, v))


RATIOS = ("1.3", "1.6", "2", "2.5", "3", "4", "5")
VIEWS = ("Comp 1", "Both", "Comp 2")

PARAMS = (
    Param(0, "Comp 1 Input", "db", 0.0, -10.0, 10.0),
    Param(1, "Comp 1 Output", "db", 0.0, -10.0, 10.0),
    Param(2, "Comp 1 Threshold", "db", 0.0, -20.0, 0.0),
    Param(3, "Comp 1 Ratio", "", 2.0, 1.0, 10.0, 2.3),
    Param(4, "Comp 1 Attack", "ms", 20.0, 1.0, 200.0, 2.5),
    Param(5, "Comp 1 Release", "ms", 20.0, 1.0, 200.0, 2.5),
    Param(6, "Comp 2 Input", "db", 0.0, -10.0, 10.0),
    Param(7, "Comp 2 Output", "db", 0.0, -10.0, 10.0),
    Param(8, "Comp 2 Threshold", "db", 0.0, -20.0, 0.0),
    Param(9, "Comp 2 Ratio", "", 0.0, 0.0, 6.0, texts=RATIOS),
    Param(10, "Comp 2 Attack", "ms", 20.0, 1.0, 200.0, 2.5),
    Param(11, "Comp 2 Release", "ms", 100.0, 1.0, 2000.0, 2.5),
    Param(12, "VU Meter View", "", 1.0, 0.0, 2.0, texts=VIEWS),
)

BYPASS_TITLE = "Bypass"
BYPASS_TEXTS = ("off", "on")


def by_title(title):
    for p in PARAMS:
        if p.title == title:
            return p
    raise KeyError(title)


def parse_plain(param, text):
    """A plain value from a command-line text: a number, or a list text."""
    if param.texts and text in param.texts:
        return float(param.texts.index(text))
    value = float(text)
    if not (param.min <= value <= param.max):
        raise ValueError(f"{param.title}: {text} is outside {param.min:g} to {param.max:g}")
    if param.texts and value != math.floor(value):
        raise ValueError(f"{param.title}: {text} is not a list position")
    return value
