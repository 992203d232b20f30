#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the 12-lead rhythm strip of the ECG that Debian's python3-pydicom
ships (waveform_ecg.dcm), for the tests that draw it on paper:

    rate HZ
    lead NAME V1 V2 ...        samples in microvolts
    beat QRS_ONSET T_OFFSET    the machine's points, sample positions from 1

Read from the installed package at test time; never copied into the tree.
"""

import sys

import numpy
import pydicom
from pydicom.data import get_testdata_file


def main():
    ds = pydicom.dcmread(get_testdata_file("waveform_ecg.dcm"))
    strip = ds.WaveformSequence[0]
    channels = strip.NumberOfWaveformChannels
    samples = strip.NumberOfWaveformSamples
    if strip.WaveformBitsAllocated != 16 or strip.WaveformSampleInterpretation != "SS":
        sys.exit("unexpected sample format")
    raw = numpy.frombuffer(strip.WaveformData, dtype="<i2").reshape(samples, channels)
    out = [f"rate {float(strip.SamplingFrequency):g}"]
    for index, channel in enumerate(strip.ChannelDefinitionSequence):
        if channel.ChannelSensitivityUnitsSequence[0].CodeValue != "uV":
            sys.exit("unexpected unit")
        scale = float(channel.ChannelSensitivity) * float(
            getattr(channel, "ChannelSensitivityCorrectionFactor", 1))
        baseline = float(getattr(channel, "ChannelBaseline", 0))
        name = channel.ChannelSourceSequence[0].CodeMeaning
        name = name.replace("Lead ", "").replace(" (Einthoven)", "").replace("-", "")
        values = raw[:, index] * scale + baseline
        out.append("lead " + name + " " + " ".join(f"{v:.2f}" for v in values))
    # The strip's beats: annotation groups whose points lie in the strip
    # (the median beat's group has points only below its 1200 samples).
    groups = {}
    for item in ds.WaveformAnnotationSequence:
        if "ReferencedSamplePositions" not in item or item.ReferencedWaveformChannels[0] != 1:
            continue
        meaning = item.ConceptNameCodeSequence[0].CodeMeaning
        groups.setdefault(item.AnnotationGroupNumber, {})[meaning] = int(
            item.ReferencedSamplePositions)
    for number in sorted(groups):
        points = groups[number]
        if number >= 100 and "QRS Onset" in points and "T Offset" in points:
            out.append(f"beat {points['QRS Onset']} {points['T Offset']}")
    print("\n".join(out))


if __name__ == "__main__":
    main()
