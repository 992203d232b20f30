#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpus of the ECG reader fuzz targets: one tiny made file
per format, a sine on three leads, small enough for the fuzzer's length limit.

    /usr/bin/python3 fuzz/make_ecg_seeds.py
"""

import math
import os
import struct

import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
LEADS = [("5.6.3-9-1", "Lead I"), ("5.6.3-9-2", "Lead II"), ("5.6.3-9-3", "Lead V1")]


def sample(lead, n, rate):
    return int(round((200 + 50 * lead) * math.sin(2 * math.pi * (1 + lead) * n / rate)))


def code(value, scheme, meaning):
    item = Dataset()
    item.CodeValue, item.CodingSchemeDesignator, item.CodeMeaning = value, scheme, meaning
    return item


def group(label, count, rate):
    g = Dataset()
    g.MultiplexGroupLabel = label
    g.SamplingFrequency = rate
    g.NumberOfWaveformChannels = len(LEADS)
    g.NumberOfWaveformSamples = count
    g.WaveformBitsAllocated = 16
    g.WaveformSampleInterpretation = "SS"
    channels = []
    for value, meaning in LEADS:
        c = Dataset()
        c.ChannelSourceSequence = Sequence([code(value, "SCPECG", meaning)])
        c.ChannelSensitivity = "2.5"
        c.ChannelSensitivityUnitsSequence = Sequence([code("uV", "UCUM", "microvolt")])
        c.ChannelSensitivityCorrectionFactor = "1"
        c.ChannelBaseline = "0"
        c.WaveformBitsStored = 16
        channels.append(c)
    g.ChannelDefinitionSequence = Sequence(channels)
    data = [sample(l, n, rate) for n in range(count) for l in range(len(LEADS))]
    g.WaveformData = struct.pack("<%dh" % len(data), *data)
    return g


def dicom():
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.9.1.1"
    meta.MediaStorageSOPInstanceUID = "1.2.826.0.1.3680043.2.1125.1"
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = Dataset()
    ds.file_meta = meta
    ds.SOPClassUID = meta.MediaStorageSOPClassUID
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.PatientSex = "M"
    ds.PatientAge = "061Y"
    ds.WaveformSequence = Sequence([group("RHYTHM", 200, 100), group("MEDIAN BEAT", 60, 100)])
    qt = Dataset()
    qt.ConceptNameCodeSequence = Sequence([code("5.13.5-11", "SCPECG", "QT Interval")])
    qt.MeasurementUnitsCodeSequence = Sequence([code("ms", "UCUM", "ms")])
    qt.ReferencedWaveformChannels = [1, 0]
    qt.NumericValue = "400"
    onset = Dataset()
    onset.ConceptNameCodeSequence = Sequence([code("5.10.3-3", "SCPECG", "QRS Onset")])
    onset.ReferencedWaveformChannels = [2, 0]
    onset.TemporalRangeType = "POINT"
    onset.ReferencedSamplePositions = 12
    ds.WaveformAnnotationSequence = Sequence([qt, onset])
    ds.preamble = b"\0" * 128
    ds.save_as(os.path.join(HERE, "ecg_dicom", "three_leads.dcm"), write_like_original=False)


def edf():
    rate, records, labels = 20, 2, ["ECG I", "ECG II", "ECG V1"]
    ns = len(labels)

    def field(text, width):
        return text.ljust(width)[:width].encode("ascii")

    head = field("0", 8) + field("X M 01-JAN-1960 X", 80) + field("Startdate X X X X", 80)
    head += field("01.01.24", 8) + field("10.00.00", 8) + field(str(256 * (ns + 1)), 8)
    head += field("", 44) + field(str(records), 8) + field("1", 8) + field(str(ns), 4)
    for width, values in ((16, labels), (80, [""] * ns), (8, ["uV"] * ns), (8, ["-3200"] * ns),
                          (8, ["3200"] * ns), (8, ["-32768"] * ns), (8, ["32767"] * ns),
                          (80, [""] * ns), (8, [str(rate)] * ns), (32, [""] * ns)):
        head += b"".join(field(v, width) for v in values)
    body = b""
    for r in range(records):
        for l in range(ns):
            body += struct.pack("<%dh" % rate, *[sample(l, r * rate + n, rate) * 10 for n in range(rate)])
    with open(os.path.join(HERE, "ecg_edf", "three_leads.edf"), "wb") as out:
        out.write(head + body)


def aecg():
    def lead(name, l):
        digits = " ".join(str(sample(l, n, 100)) for n in range(40))
        return ('<component><sequence><code code="MDC_ECG_LEAD_%s"/><value><origin value="0" unit="uV"/>'
                '<scale value="2.5" unit="uV"/><digits>%s</digits></value></sequence></component>' % (name, digits))
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n<AnnotatedECG xmlns="urn:hl7-org:v3">'
            '<effectiveTime><low value="20240101100000"/></effectiveTime>'
            '<administrativeGenderCode code="F"/><birthTime value="19700101"/>'
            '<component><series><code code="RHYTHM"/><component><sequenceSet>'
            '<component><sequence><code code="TIME_ABSOLUTE"/><value><head value="20240101100000.000"/>'
            '<increment value="0.01" unit="s"/></value></sequence></component>'
            + lead("I", 0) + lead("II", 1) + lead("V1", 2) +
            '</sequenceSet></component><subjectOf><annotationSet><component><annotation>'
            '<code code="MDC_ECG_TIME_PD_QT"/><value value="400" unit="ms"/></annotation></component>'
            '<component><annotation><code code="MDC_ECG_WAVC"/><value code="MDC_ECG_WAVC_TWAVE"/>'
            '<support><supportingROI><component><boundary><code code="TIME_ABSOLUTE"/><value>'
            '<low value="20240101100000.100"/><high value="20240101100000.300"/></value></boundary>'
            '</component></supportingROI></support></annotation></component></annotationSet></subjectOf>'
            '</series></component></AnnotatedECG>\n')
    with open(os.path.join(HERE, "ecg_aecg", "three_leads.xml"), "w") as out:
        out.write(text)


def csv():
    with open(os.path.join(HERE, "ecg_csv", "time_column.csv"), "w") as out:
        out.write("temps (s),I,II,V1\n")
        for n in range(30):
            out.write("%.3f,%d,%d,%d\n" % (n / 100, sample(0, n, 100), sample(1, n, 100), sample(2, n, 100)))
    with open(os.path.join(HERE, "ecg_csv", "stated_rate.csv"), "w") as out:
        out.write("# frequence=100\n# unite=mV\nI;II\n")
        for n in range(30):
            out.write("%s;%s\n" % (str(sample(0, n, 100) / 1000).replace(".", ","),
                                   str(sample(1, n, 100) / 1000).replace(".", ",")))


if __name__ == "__main__":
    dicom()
    edf()
    aecg()
    csv()
