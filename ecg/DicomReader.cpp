// SPDX-License-Identifier: GPL-3.0-or-later
// DICOM waveforms (12-lead ECG, General and Ambulatory ECG) through DCMTK.
// The strip is the first multiplex group that is not a median beat; a group
// labelled "MEDIAN BEAT" or "REPRESENTATIVE BEAT" (or derived and no longer
// than 2 s) is the machine's median beat.
#include "ecg/Reader.h"

#include "ecg/detail/ReaderSupport.h"

#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/oflog/oflog.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace tolvenar::ecg {
namespace {

// One entry of a DICOM code sequence. A part that the entry lacks stays empty, so users of it test
// for empty strings rather than for an error.
struct Code
{
    std::string value, scheme, meaning;
};

// Reads the first item of the sequence and ignores later ones. A missing sequence gives three
// empty strings, which match no entry in the lookup tables below.
Code CodeOf(DcmItem &item, const DcmTagKey &sequence)
{
    Code code;
    DcmItem *entry = nullptr;
    if (item.findAndGetSequenceItem(sequence, entry, 0).good() && entry) {
        OFString text;
        if (entry->findAndGetOFString(DCM_CodeValue, text).good())
            code.value = text.c_str();
        if (entry->findAndGetOFString(DCM_CodingSchemeDesignator, text).good())
            code.scheme = text.c_str();
        if (entry->findAndGetOFString(DCM_CodeMeaning, text).good())
            code.meaning = text.c_str();
    }
    return code;
}

std::string StringOf(DcmItem &item, const DcmTagKey &tag)
{
    OFString text;
    if (item.findAndGetOFString(tag, text).good())
        return std::string(detail::Trim(text.c_str()));
    return {};
}

// The fallback covers a missing or unreadable element as well as NaN and infinity, so the result
// is finite as long as the fallback is.
double NumberOf(DcmItem &item, const DcmTagKey &tag, double fallback)
{
    Float64 value = 0;
    if (item.findAndGetFloat64(tag, value).good() && std::isfinite(value))
        return value;
    return fallback;
}

// The lead of a channel: SCP-ECG and MDC codes first, then the meaning or the
// label as written.
std::string LeadNameOf(DcmItem &channel)
{
    static const std::map<std::string, std::string, std::less<>> kScpLeads = {
        {"1", "I"},  {"2", "II"}, {"3", "V1"},   {"4", "V2"},   {"5", "V3"},   {"6", "V4"},
        {"7", "V5"}, {"8", "V6"}, {"61", "III"}, {"62", "aVR"}, {"63", "aVL"}, {"64", "aVF"}};
    const Code source = CodeOf(channel, DCM_ChannelSourceSequence);
    std::string_view value = source.value;
    // Stays empty unless scheme and prefix both match. 5.6.3-9-3 under SCPECG leaves 3, which is
    // V1; 2:61 under MDC leaves 61, which is III. A number outside the table falls through to the
    // text below.
    std::string_view number;
    if (source.scheme == "SCPECG" && value.substr(0, 8) == "5.6.3-9-")
        number = value.substr(8);
    else if (source.scheme == "MDC" && value.substr(0, 2) == "2:")
        number = value.substr(2);
    if (const auto found = kScpLeads.find(number); !number.empty() && found != kScpLeads.end())
        return found->second;
    // The code's meaning wins over the channel label when both are there.
    for (const std::string &text : {source.meaning, StringOf(channel, DCM_ChannelLabel)}) {
        if (!text.empty())
            return CanonicalLeadName(text);
    }
    return {};
}

// A label with either word in it decides at once, whatever the length. Originality and duration
// count just for a group without a label: 600 samples at 500 Hz last 1.2 s and make a DERIVED
// group a median beat, 5000 samples last 10 s and do not.
bool IsMedianGroup(DcmItem &group, double seconds)
{
    const std::string label = StringOf(group, DCM_MultiplexGroupLabel);
    std::string upper = label;
    // The lambda takes unsigned char because std::toupper is undefined for a negative char, which
    // a non-ASCII label byte can be.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    if (upper.find("MEDIAN") != std::string::npos ||
        upper.find("REPRESENTATIVE") != std::string::npos)
        return true;
    return label.empty() && StringOf(group, DCM_WaveformOriginality) == "DERIVED" && seconds <= 2;
}

// How one stored sample is laid out. ReadGroup uses it for the size check, the clipping limits and
// the decoding, so the three agree.
struct Encoding
{
    unsigned bytes = 2;
    bool isSigned = true;
};

// Turns one multiplex group into leads in microvolts. Rate, duration, encoding and data length are
// checked before sample memory is reserved, so a declared count that the data does not back is
// refused first. On an error, out may be partly filled and the caller drops it.
std::optional<ReadError> ReadGroup(DcmItem &group, LeadGroup &out)
{
    // A missing attribute leaves its 0 here, and the checks below catch it: 0 bits is an
    // unsupported encoding and 0 channels means no samples.
    Uint16 channels = 0;
    Uint32 samples = 0;
    Uint16 bits = 0;
    group.findAndGetUint16(DCM_NumberOfWaveformChannels, channels);
    group.findAndGetUint32(DCM_NumberOfWaveformSamples, samples);
    group.findAndGetUint16(DCM_WaveformBitsAllocated, bits);
    out.samplingRateHz = NumberOf(group, DCM_SamplingFrequency, 0);
    // Refuses zero and negative rates before the next check and the later conversion to
    // milliseconds divide by the rate.
    if (!(out.samplingRateHz > 0))
        return ReadError{ErrorCode::ZeroRate, {}, 0, 0};
    if (static_cast<double>(samples) / out.samplingRateHz > kMaxStripSeconds)
        return ReadError{ErrorCode::TooLong,
                         detail::IntText(static_cast<long long>(kMaxStripSeconds)), 0, 0};
    // The interpretation must agree with the allocated width: SS and US go with 16 bits, SB and UB
    // with 8. Another pairing, such as SS with 8 bits, is refused and both parts are named in the
    // error.
    const std::string interpretation = StringOf(group, DCM_WaveformSampleInterpretation);
    Encoding encoding;
    if (bits == 16 && (interpretation == "SS" || interpretation == "US"))
        encoding = {2, interpretation == "SS"};
    else if (bits == 8 && (interpretation == "SB" || interpretation == "UB"))
        encoding = {1, interpretation == "SB"};
    else
        return ReadError{ErrorCode::UnsupportedEncoding,
                         detail::IntText(bits) + " bits " + interpretation, 0, 0};

    DcmElement *data = nullptr;
    if (group.findAndGetElement(DCM_WaveformData, data).bad() || !data || channels == 0)
        return ReadError{ErrorCode::NoSamples, {}, 0, 0};
    // The first factor is widened to size_t so that the product is not formed in 32 bits. Twelve
    // channels of 5000 two-byte samples need 120000 bytes; longer data is accepted and the rest
    // left unread.
    const std::size_t needed = std::size_t{channels} * samples * encoding.bytes;
    if (data->getLength() < needed)
        return ReadError{ErrorCode::Truncated, {}, 0, 0};
    const Uint8 *bytes8 = nullptr;
    const Uint16 *words = nullptr;
    // For OW, DCMTK hands out words already in the machine's byte order. Otherwise the value is
    // taken as bytes, and 16-bit samples are put together below, low byte first. Just one of words
    // and bytes8 is set after this, and it points into storage that the element owns.
    if (data->getVR() == EVR_OW && encoding.bytes == 2) {
        Uint16 *array = nullptr;
        if (data->getUint16Array(array).bad() || !array)
            return ReadError{ErrorCode::Corrupt, "WaveformData", 0, 0};
        words = array;
    } else {
        Uint8 *array = nullptr;
        if (data->getUint8Array(array).bad() || !array)
            return ReadError{ErrorCode::Corrupt, "WaveformData", 0, 0};
        bytes8 = array;
    }

    DcmSequenceOfItems *definitions = nullptr;
    group.findAndGetSequence(DCM_ChannelDefinitionSequence, definitions);
    // The loop dereferences getItem(c) without a test, so there must be a definition for each
    // channel. Surplus definitions are tolerated.
    if (!definitions || definitions->card() < channels)
        return ReadError{ErrorCode::Corrupt, "ChannelDefinitionSequence", 0, 0};

    out.leads.resize(channels);
    for (Uint16 c = 0; c < channels; ++c) {
        DcmItem &channel = *definitions->getItem(c);
        Lead &lead = out.leads[c];
        lead.name = LeadNameOf(channel);
        if (lead.name.empty())
            lead.name = "C" + detail::IntText(c + 1);
        const Code unit = CodeOf(channel, DCM_ChannelSensitivityUnitsSequence);
        const double perUnit = detail::MicrovoltsPer(unit.value);
        // Going on with a factor of 0 would flatten the whole lead to 0, so the read stops and
        // names the unit.
        if (perUnit == 0)
            return ReadError{ErrorCode::UnknownUnit, unit.value, 0, 0};
        const double sensitivity = NumberOf(channel, DCM_ChannelSensitivity, 1);
        const double correction = NumberOf(channel, DCM_ChannelSensitivityCorrectionFactor, 1);
        // The baseline is in the sensitivity's unit: the value that an encoded 0 stands for.
        const double baseline = NumberOf(channel, DCM_ChannelBaseline, 0);
        Uint16 stored = 0;
        // Fewer bits may be stored than allocated. A missing, zero or too large value falls back
        // to the full width, which also keeps the shifts below in range.
        if (channel.findAndGetUint16(DCM_WaveformBitsStored, stored).bad() || stored == 0 ||
            stored > 8 * encoding.bytes)
            stored = static_cast<Uint16>(8 * encoding.bytes);
        // The ends of the stored range, used to spot clipping: twelve stored bits give -2048 to
        // 2047 when signed and 0 to 4095 when unsigned.
        const long long low = encoding.isSigned ? -(1LL << (stored - 1)) : 0;
        const long long high = encoding.isSigned ? (1LL << (stored - 1)) - 1 : (1LL << stored) - 1;
        // The correction factor applies to the sensitivity and not to the baseline. With
        // sensitivity 2.5, correction 1, baseline 10 and perUnit 1, a raw 100 becomes 100 × 2.5 +
        // 10 = 260 µV.
        const double scale = sensitivity * correction * perUnit;
        const double offset = baseline * perUnit;

        lead.samples.resize(samples);
        for (Uint32 s = 0; s < samples; ++s) {
            // Samples are interleaved by channel: with 12 channels, sample 2 of channel 3, both
            // counted from 0, is at 2 × 12 + 3 = 27.
            const std::size_t at = std::size_t{s} * channels + c;
            long long raw = 0;
            if (encoding.bytes == 2) {
                const Uint16 word =
                    words ? words[at]
                          : static_cast<Uint16>(bytes8[2 * at] | bytes8[2 * at + 1] << 8);
                raw = encoding.isSigned ? static_cast<Sint16>(word) : word;
            } else {
                raw = encoding.isSigned ? static_cast<Sint8>(bytes8[at]) : bytes8[at];
            }
            // A sample at or beyond either end is listed as clipped, but its value is still
            // converted and kept.
            if (raw <= low || raw >= high)
                lead.clippedSamples.push_back(s);
            lead.samples[s] = static_cast<float>(static_cast<double>(raw) * scale + offset);
        }
    }
    return std::nullopt;
}

// Looks up the code value first, without regard to its scheme, then the lower-cased meaning, which
// must match in full. On nullopt ReadAnnotations skips the annotation.
std::optional<FiducialKind> FiducialOf(const Code &name)
{
    static const std::map<std::string, FiducialKind, std::less<>> kScp = {
        {"5.10.3-1", FiducialKind::POnset},   {"5.10.3-2", FiducialKind::POffset},
        {"5.10.3-3", FiducialKind::QrsOnset}, {"5.10.3-4", FiducialKind::QrsOffset},
        {"5.10.3-5", FiducialKind::TOffset},  {"5.7.1-3", FiducialKind::QrsFiducial}};
    if (const auto found = kScp.find(name.value); found != kScp.end())
        return found->second;
    static const std::map<std::string, FiducialKind, std::less<>> kMeanings = {
        {"p onset", FiducialKind::POnset},     {"p offset", FiducialKind::POffset},
        {"qrs onset", FiducialKind::QrsOnset}, {"qrs offset", FiducialKind::QrsOffset},
        {"t offset", FiducialKind::TOffset},   {"fiducial point", FiducialKind::QrsFiducial}};
    std::string lower = name.meaning;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (const auto found = kMeanings.find(lower); found != kMeanings.end())
        return found->second;
    return std::nullopt;
}

// The measurement a name names, from SCP-ECG codes or the meaning.
std::optional<double> MachineMeasures::*MeasureOf(const Code &name)
{
    // Member pointers let a table pick the field, and ReadAnnotations stores through the pointer
    // it gets. A further name for a measurement needs a table entry and no new branch.
    static const std::map<std::string, std::optional<double> MachineMeasures::*, std::less<>> kScp =
        {{"5.10.2.1-3", &MachineMeasures::rrMs},  {"5.13.5-7", &MachineMeasures::prMs},
         {"5.13.5-9", &MachineMeasures::qrsMs},   {"5.13.5-11", &MachineMeasures::qtMs},
         {"5.10.2.5-5", &MachineMeasures::qtcMs}, {"8867-4", &MachineMeasures::heartRate}};
    if (const auto found = kScp.find(name.value); found != kScp.end())
        return found->second;
    static const std::map<std::string, std::optional<double> MachineMeasures::*, std::less<>>
        kMeanings = {{"rr interval", &MachineMeasures::rrMs},
                     {"pr interval", &MachineMeasures::prMs},
                     {"qrs duration", &MachineMeasures::qrsMs},
                     {"qt interval", &MachineMeasures::qtMs},
                     {"qtc interval", &MachineMeasures::qtcMs},
                     {"heart rate", &MachineMeasures::heartRate},
                     {"ventricular heart rate", &MachineMeasures::heartRate}};
    std::string lower = name.meaning;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (const auto found = kMeanings.find(lower); found != kMeanings.end())
        return found->second;
    // A null member pointer tests false, so the caller drops a number whose name is not known.
    return nullptr;
}

// One annotated position on its way to a machine fiducial. FindTemplateOnStrip may still change
// multiplexGroup, so the position is turned into time after that: the group decides both the
// sampling rate and whether the point belongs to the median beat.
struct Point
{
    FiducialKind kind;
    Uint16 annotationGroup;
    std::size_t multiplexGroup; // index in the waveform sequence
    std::string lead;
    Uint32 position; // counted from 1
};

// Some machines name the strip for every point, the median beat's included,
// and tell the median beat's points only by their annotation group. When no
// point names the median beat, the first annotation group of points is taken
// as the median beat's if every later group repeats its offsets from the
// fiducial point: the machine then copied its template onto each beat.
void FindTemplateOnStrip(std::vector<Point> &points, std::size_t stripIndex,
                         std::size_t medianIndex)
{
    // Keeps the annotation groups as they first appear in the file. The front one is the candidate
    // template; the key order of a map could put another first.
    std::vector<Uint16> order;
    std::map<Uint16, std::map<FiducialKind, long long>> offsets;
    std::map<Uint16, long long> fiducials;
    for (const Point &p : points) {
        if (p.multiplexGroup == medianIndex)
            return;
        if (std::find(order.begin(), order.end(), p.annotationGroup) == order.end())
            order.push_back(p.annotationGroup);
        if (p.kind == FiducialKind::QrsFiducial)
            fiducials[p.annotationGroup] = p.position;
    }
    // At least two later groups must be there to agree with the first, and each group needs a
    // fiducial point because the offsets are measured from it.
    if (order.size() < 3 || fiducials.size() != order.size())
        return;
    // Offsets make beats at different times comparable: a P onset at 200 with its fiducial at 300
    // gives -100, and so does 700 with 800. The cast to a signed type comes first because
    // positions are unsigned and would wrap.
    for (const Point &p : points)
        offsets[p.annotationGroup][p.kind] =
            static_cast<long long>(p.position) - fiducials[p.annotationGroup];
    // The maps are compared as a whole: one offset that is a sample off, or a kind that is missing
    // or added, ends the search with the points unchanged.
    const auto &first = offsets[order.front()];
    for (std::size_t i = 1; i < order.size(); ++i)
        if (offsets[order[i]] != first)
            return;
    for (Point &p : points)
        if (p.annotationGroup == order.front() && p.multiplexGroup == stripIndex)
            p.multiplexGroup = medianIndex;
}

// Fills the machine's measurements and fiducials. An item with a finite numeric value is taken as
// a measurement, any other as a fiducial. Points are gathered first and converted at the end,
// since the template search must see them together. The groups must still hold their leads, whose
// names are read here.
void ReadAnnotations(DcmDataset &dataset, const std::vector<LeadGroup *> &groups,
                     std::size_t stripIndex, std::optional<std::size_t> medianIndex,
                     Recording &recording)
{
    DcmSequenceOfItems *annotations = nullptr;
    dataset.findAndGetSequence(DCM_WaveformAnnotationSequence, annotations);
    if (!annotations)
        return;
    std::vector<Point> points;
    for (unsigned long i = 0; i < annotations->card(); ++i) {
        DcmItem &item = *annotations->getItem(i);
        const Code name = CodeOf(item, DCM_ConceptNameCodeSequence);
        Float64 number = 0;
        if (item.findAndGetFloat64(DCM_NumericValue, number).good() && std::isfinite(number)) {
            if (auto field = MeasureOf(name)) {
                const std::string unit = CodeOf(item, DCM_MeasurementUnitsCodeSequence).value;
                if (unit == "s")
                    number *= 1000;
                // A machine writes 0 for what it did not measure (PP here without P waves).
                if (number > 0)
                    recording.machine.*field = number;
            }
            // A numeric item ends here even when its name is unknown, so it never reaches the
            // fiducial lookup.
            continue;
        }
        const auto kind = FiducialOf(name);
        if (!kind)
            continue;
        // These defaults stand when an element is missing. The first two referenced values are a
        // multiplex group and a channel, both counted from 1; further pairs are not read.
        Uint16 multiplex = 1, channel = 0, group = 0;
        item.findAndGetUint16(DCM_ReferencedWaveformChannels, multiplex, 0);
        item.findAndGetUint16(DCM_ReferencedWaveformChannels, channel, 1);
        item.findAndGetUint16(DCM_AnnotationGroupNumber, group);
        // A number outside the file's groups falls back to the strip, so groups[index] can be used
        // below without a test.
        const std::size_t index =
            multiplex >= 1 && multiplex <= groups.size() && groups[multiplex - 1] ? multiplex - 1
                                                                                  : stripIndex;
        // Stays empty when the channel is 0 or beyond the group's leads; the point then names no
        // particular lead.
        std::string lead;
        if (channel >= 1 && channel <= groups[index]->leads.size())
            lead = groups[index]->leads[channel - 1].name;
        DcmElement *positions = nullptr;
        if (item.findAndGetElement(DCM_ReferencedSamplePositions, positions).bad() || !positions)
            continue;
        // An annotation may list several positions, and each becomes its own point. Position 0 is
        // dropped because the unsigned subtraction below would wrap.
        for (unsigned long v = 0; v < positions->getVM(); ++v) {
            Uint32 position = 0;
            if (positions->getUint32(position, v).good() && position >= 1)
                points.push_back({*kind, group, index, lead, position});
        }
    }
    if (medianIndex)
        FindTemplateOnStrip(points, stripIndex, *medianIndex);
    for (const Point &p : points) {
        const LeadGroup &group = *groups[p.multiplexGroup];
        // Time counts from the start of the point's own group: position 1 is 0 ms, and position
        // 501 at 500 Hz is 1000 ms.
        const double ms = (p.position - 1) * 1000.0 / group.samplingRateHz;
        recording.machineFiducials.push_back(
            {p.kind, ms, medianIndex && p.multiplexGroup == *medianIndex, p.lead});
    }
}

// The value must have exactly four characters, a number in the first three and a unit letter in
// the last: 063Y gives 63.
std::optional<int> AgeOf(DcmDataset &dataset)
{
    const std::string age = StringOf(dataset, DCM_PatientAge);
    if (age.size() == 4) {
        const auto number = detail::ParseNumber(std::string_view(age).substr(0, 3));
        if (number && age[3] == 'Y')
            return static_cast<int>(*number);
        if (number && (age[3] == 'M' || age[3] == 'W' || age[3] == 'D'))
            return 0;
    }
    return std::nullopt;
}

// DCMTK reserves an element's declared length before it reads the value:
// walk the element headers first and refuse a length that runs past the last
// byte, so that a few bytes cannot claim gigabytes. Sequences and items are
// walked into (their contents are elements); other values are skipped.
bool LengthsWithinFile(std::string_view bytes)
{
    // The walk starts behind the 128-byte preamble and the letters DICM, which ReadDicom has
    // checked for before the call.
    std::size_t at = 132;
    bool explicitVr = true, bigEndian = false, inMeta = true;
    const auto u16 = [&](std::size_t p, bool big) {
        const auto b0 = static_cast<unsigned char>(bytes[p]),
                   b1 = static_cast<unsigned char>(bytes[p + 1]);
        return static_cast<unsigned>(big ? (b0 << 8 | b1) : (b1 << 8 | b0));
    };
    const auto u32 = [&](std::size_t p, bool big) {
        return big ? (u16(p, true) << 16 | u16(p + 2, true))
                   : (u16(p + 2, false) << 16 | u16(p, false));
    };
    // DCMTK tells explicit from implicit VR by whether the first element's
    // VR bytes look like a VR, for the meta header and again for the data set.
    const auto looksExplicit = [&](std::size_t p) {
        const auto letter = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
        return p + 6 <= bytes.size() && letter(bytes[p + 4]) && letter(bytes[p + 5]);
    };
    bool metaExplicit = looksExplicit(at);
    std::string syntax;
    while (at + 8 <= bytes.size()) {
        const bool big = bigEndian && !inMeta;
        const unsigned group = u16(at, big);
        // The first element outside group 0002 ends the meta header. VR style and byte order of
        // the data set are settled here, and continue reads the same element again with them.
        if (inMeta && group != 0x0002) {
            inMeta = false;
            explicitVr = looksExplicit(at);
            bigEndian = syntax == UID_BigEndianExplicitTransferSyntax;
            continue;
        }
        const unsigned element = u16(at + 2, big);
        std::size_t header = 8;
        std::uint32_t length = 0;
        bool walkInto = false;
        // Items and delimiters carry no VR even in explicit VR, so this test must come before the
        // VR branches.
        if (group == 0xFFFE) {
            length = u32(at + 4, big);
            walkInto = true; // an item's content, or a delimiter
            length = element == 0xE000 ? 0 : length;
        } else if (inMeta ? metaExplicit : explicitVr) {
            const std::string_view vr = bytes.substr(at + 4, 2);
            // The VRs with a 2-byte length; DCMTK reads any other, a VR it
            // does not know included, with the 4-byte one.
            static constexpr std::string_view kShort[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT",
                                                          "FL", "FD", "IS", "LO", "LT", "PN", "SH",
                                                          "SL", "SS", "ST", "TM", "UI", "UL", "US"};
            if (std::find(std::begin(kShort), std::end(kShort), vr) != std::end(kShort)) {
                length = u16(at + 6, big);
            } else {
                // The loop has checked for 8 bytes only, and the long form has two reserved bytes
                // and a 4-byte length behind the VR.
                if (at + 12 > bytes.size())
                    return false;
                length = u32(at + 8, big);
                header = 12;
            }
            // An undefined length (0xFFFFFFFF) gives no distance to skip, so such a value is
            // entered like a sequence.
            walkInto = vr == "SQ" || length == 0xFFFFFFFF;
        } else {
            length = u32(at + 4, big);
            // Implicit VR: a sequence is known by the item that starts its value.
            walkInto =
                length == 0xFFFFFFFF || (at + 12 <= bytes.size() && u16(at + 8, false) == 0xFFFE &&
                                         u16(at + 10, false) == 0xE000);
        }
        if (inMeta && group == 0x0002 && element == 0x0010 && at + header + length <= bytes.size())
            syntax = std::string(detail::Trim(std::string_view(bytes).substr(at + header, length)));
        // A UID of odd length is padded with a NUL, which would make the comparison with the
        // big-endian UID fail.
        if (syntax.find('\0') != std::string::npos)
            syntax.erase(syntax.find('\0'));
        // Entering a value means passing just its header. The elements inside then go through the
        // same loop, so deep nesting needs no recursion.
        at += header;
        if (walkInto)
            continue;
        // The header is known to lie within the file, so the subtraction cannot wrap. With 200
        // bytes, at 180 and a length of 30, only 20 bytes are left and the file is refused.
        if (length > bytes.size() - at)
            return false;
        at += length;
    }
    return true;
}

// DCMTK's logger is shared by the whole process. call_once sets it a single time and makes
// concurrent first reads wait until that is done.
void QuietDcmtk()
{
    static std::once_flag once;
    std::call_once(once, [] { OFLog::configure(OFLogger::OFF_LOG_LEVEL); });
}

} // namespace

// The magic and the element lengths are checked before DCMTK parses, and the SOP class before
// samples are decoded. The stream reads from bytes without a copy, so the buffer must stay alive
// during the call.
ReadResult ReadDicom(std::string_view bytes)
{
    QuietDcmtk();
    if (bytes.size() < 132 || bytes.substr(128, 4) != "DICM")
        return detail::Failure(ErrorCode::UnknownFormat);
    // A deflated data set is walked by DCMTK alone, once inflated.
    const bool deflated = bytes.find(UID_DeflatedExplicitVRLittleEndianTransferSyntax) <
                          std::min<std::size_t>(bytes.size(), 1024);
    if (!deflated && !LengthsWithinFile(bytes))
        return detail::Failure(ErrorCode::Truncated, "length past the end");
    DcmInputBufferStream stream;
    stream.setBuffer(bytes.data(), static_cast<offile_off_t>(bytes.size()));
    // Tells DCMTK that no further buffer will follow this one.
    stream.setEos();
    DcmFileFormat file;
    file.transferInit();
    const OFCondition status = file.read(stream, EXS_Unknown, EGL_noChange, DCM_MaxReadLength);
    file.transferEnd();
    // A length that runs past the last byte, or a read that wants more bytes:
    // the file ends before its own structure does.
    if (status == EC_StreamNotifyClient || status == EC_PrematureSequDelimitationItem ||
        (status == EC_InvalidStream && stream.eos()))
        return detail::Failure(ErrorCode::Truncated, status.text());
    if (status.bad())
        return detail::Failure(ErrorCode::Corrupt, status.text());
    DcmDataset &dataset = *file.getDataset();

    const std::string sopClass = StringOf(dataset, DCM_SOPClassUID);
    DcmSequenceOfItems *waveforms = nullptr;
    dataset.findAndGetSequence(DCM_WaveformSequence, waveforms);
    if (!waveforms || waveforms->card() == 0)
        return detail::Failure(ErrorCode::NotWaveform, sopClass);
    // A file that gives no SOP class is let through because it has waveforms; a class that is
    // given must be one of these three.
    if (!sopClass.empty() && sopClass != UID_TwelveLeadECGWaveformStorage &&
        sopClass != UID_GeneralECGWaveformStorage && sopClass != UID_AmbulatoryECGWaveformStorage)
        return detail::Failure(ErrorCode::NotEcg, sopClass);

    ReadResult result;
    result.format = FileFormat::Dicom;
    Recording &recording = result.recording;
    // Sized once, because groups keeps pointers into it that a reallocation would break.
    std::vector<LeadGroup> read(waveforms->card());
    std::vector<LeadGroup *> groups(waveforms->card(), nullptr);
    std::optional<std::size_t> stripIndex, medianIndex;
    for (unsigned long i = 0; i < waveforms->card(); ++i) {
        DcmItem &group = *waveforms->getItem(i);
        // One unreadable group fails the whole file, even when the others are sound.
        if (auto error = ReadGroup(group, read[i])) {
            result.error = std::move(error);
            return result;
        }
        groups[i] = &read[i];
        const double seconds = read[i].leads.empty()
                                   ? 0
                                   : read[i].leads.front().samples.size() / read[i].samplingRateHz;
        if (!medianIndex && IsMedianGroup(group, seconds))
            medianIndex = i;
        else if (!stripIndex)
            stripIndex = i;
    }
    if (!stripIndex)
        return detail::Failure(ErrorCode::NoSamples);
    // Must run before the moves below: it reads lead names through groups, and a moved-from group
    // no longer has its leads.
    ReadAnnotations(dataset, groups, *stripIndex, medianIndex, recording);
    recording.strip = std::move(read[*stripIndex]);
    if (medianIndex)
        recording.machineMedianBeat = std::move(read[*medianIndex]);

    const std::string sex = StringOf(dataset, DCM_PatientSex);
    recording.sex = sex == "F" ? Sex::Female : sex == "M" ? Sex::Male : Sex::Unknown;
    recording.ageYears = AgeOf(dataset);
    result.error = detail::CheckRecording(recording);
    return result;
}

} // namespace tolvenar::ecg
