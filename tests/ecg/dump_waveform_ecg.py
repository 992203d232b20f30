#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the rhythm strip and the machine's annotations of Debian's real
12-lead ECG (python3-pydicom's test file) as plain text, for the delineation
tests, until the project's own DICOM reader reads the file itself.

    dump_waveform_ecg.py OUT_FOLDER

OUT_FOLDER/strip.csv: "rate,<Hz>", then the lead names, then one row of
microvolts per sample. OUT_FOLDER/annotations.csv: "<concept>,<group>,<value>"
for each numeric value and each annotated sample position (counted from 1).
"""

import os
import sys

import pydicom

SOURCE = "/usr/lib/python3/dist-packages/pydicom/data/test_files/waveform_ecg.dcm"


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    ds = pydicom.dcmread(SOURCE)
    group = ds.WaveformSequence[0]
    strip = ds.waveform_array(0)  # sensitivity and baseline applied: µV
    names = []
    for channel in group.ChannelDefinitionSequence:
        name = channel.ChannelSourceSequence[0].CodeMeaning
        name = name.replace("Lead ", "").replace(" (Einthoven)", "")
        names.append(name)
    with open(os.path.join(out, "strip.csv"), "w") as f:
        f.write(f"rate,{float(group.SamplingFrequency)}\n")
        f.write(",".join(names) + "\n")
        for row in strip:
            f.write(",".join(repr(float(v)) for v in row) + "\n")
    with open(os.path.join(out, "annotations.csv"), "w") as f:
        for a in ds.WaveformAnnotationSequence:
            if "ConceptNameCodeSequence" not in a:
                continue
            concept = a.ConceptNameCodeSequence[0].CodeMeaning
            if "NumericValue" in a:
                f.write(f"{concept},{a.AnnotationGroupNumber},{float(a.NumericValue)}\n")
            elif "ReferencedSamplePositions" in a:
                f.write(f"{concept},{a.AnnotationGroupNumber},{int(a.ReferencedSamplePositions)}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
