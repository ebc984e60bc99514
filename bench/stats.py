"""The median of repeated measurements and their spread (minimum to maximum)."""

import statistics


def median(values):
    return statistics.median(values)


def spread(values):
    return min(values), max(values)


def pairwise_ratios(numerators, denominators):
    """a_i / b_i of interleaved runs: each pair ran under the same load."""
    return [a / b for a, b in zip(numerators, denominators)]


def summary(values, unit, scale=1.0, digits=2):
    """'median unit (min–max)', each value multiplied by `scale` first."""
    low, high = spread(values)
    form = "%%.%df" % digits
    return "%s %s (%s–%s)" % (form % (median(values) * scale), unit, form % (low * scale), form % (high * scale))
