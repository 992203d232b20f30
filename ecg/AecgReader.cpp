// SPDX-License-Identifier: GPL-3.0-or-later
// HL7 annotated ECG (the FDA's aECG XML) through libxml2: the first series is
// the strip, its derived series "REPRESENTATIVE_BEAT" the median beat. In a
// sequence set, the time sequence gives the rate by its increment, and each
// lead's value is origin + scale × digit in the unit both carry. The
// machine's measures are the annotations with MDC_ECG_TIME_PD_* and
// MDC_ECG_HEART_RATE codes; its fiducials the wave annotations (P, QRS, T)
// with their boundaries, relative or absolute in time.
#include "ecg/Reader.h"

#include "ecg/detail/ReaderSupport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace tolvenar::ecg {
namespace {

using Node = const xmlNode *;

// Parses an XML document held in memory and copies what it needs from the tree into a Recording.
// ReadAecg reads the strip's sequence set first, because its time head is what absolute annotation
// times are measured from, then the annotations, then a median beat with its own set and
// annotations, and last the sex and age. The small lookup helpers accept a null node and answer
// with null or an empty text, so lookups can be chained and only the end result tested.
bool Named(Node node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// Looks at direct children only and returns the first match in document order, or null.
Node Child(Node node, const char *name)
{
    for (Node child = node ? node->children : nullptr; child; child = child->next)
        if (Named(child, name))
            return child;
    return nullptr;
}

template <typename Visit> void EachChild(Node node, const char *name, Visit visit)
{
    for (Node child = node ? node->children : nullptr; child; child = child->next)
        if (Named(child, name))
            visit(child);
}

// One missing step makes node null, and it stays null through the remaining names.
Node Path(Node node, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        node = Child(node, name);
    return node;
}

// A missing node, a missing attribute and an empty one all give an empty string.
std::string Attribute(Node node, const char *name)
{
    if (!node)
        return {};
    // xmlGetProp returns an allocated copy, so it is put into a string and released with xmlFree.
    xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(name));
    if (!value)
        return {};
    std::string text(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

std::string CodeOf(Node node)
{
    return Attribute(Child(node, "code"), "code");
}

// A first element of that name anywhere below.
Node Find(Node node, const char *name)
{
    for (Node child = node ? node->children : nullptr; child; child = child->next) {
        if (Named(child, name))
            return child;
        // Depth first: everything below one child is searched before its next sibling, so the
        // result is the first match in document order.
        if (Node found = Find(child, name))
            return found;
    }
    return nullptr;
}

// A quantity in seconds from a value and a unit ("s", "ms").
std::optional<double> Seconds(Node quantity)
{
    const auto value = detail::ParseNumber(Attribute(quantity, "value"));
    if (!value)
        return std::nullopt;
    const std::string unit = Attribute(quantity, "unit");
    if (unit == "ms")
        return *value / 1000;
    // A quantity without a unit counts as seconds. Any other unit gives no value instead of a
    // wrongly scaled one.
    if (unit == "s" || unit.empty())
        return *value;
    return std::nullopt;
}

// An HL7 time stamp (YYYYMMDDHHMMSS.fff): whole seconds from a fixed day and
// the fraction apart, so that a difference keeps its microseconds.
struct Stamp
{
    long long whole = 0;
    double fraction = 0;
    double operator-(const Stamp &other) const
    {
        // The whole parts are subtracted as integers before the conversion. From 10.9 to 12.1 this
        // gives 2 + (0.1 - 0.9) = 1.2. As one double, a count near 6e10 seconds would have steps
        // of about 8 microseconds.
        return static_cast<double>(whole - other.whole) + (fraction - other.fraction);
    }
};

std::optional<Stamp> Timestamp(std::string_view text)
{
    if (text.size() < 8)
        return std::nullopt;
    // A field beyond the end of the text reads as 0, so a date alone means midnight; a field that
    // is there but not a number gives nullopt.
    auto digits = [&](std::size_t at, std::size_t n) -> std::optional<int> {
        if (text.size() < at + n)
            return 0;
        int value = 0;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + n, value);
        if (error != std::errc() || end != text.data() + at + n)
            return std::nullopt;
        return value;
    };
    const auto y = digits(0, 4), m = digits(4, 2), d = digits(6, 2);
    const auto hh = digits(8, 2), mm = digits(10, 2);
    if (!y || !m || !d || !hh || !mm || *m < 1 || *m > 12 || *y < 0)
        return std::nullopt;
    double seconds = 0;
    if (text.size() > 12) {
        std::string_view rest = text.substr(12);
        // Drops a zone offset without applying it: 30.500+0100 reads as 30.5 seconds.
        rest = rest.substr(0, rest.find_first_of("+-"));
        const auto parsed = detail::ParseNumber(rest);
        // Values from 60 up to 61 are let through, which leaves room for a leap second.
        if (!parsed || *parsed < 0 || *parsed >= 61)
            return std::nullopt;
        seconds = *parsed;
    }
    // Days from civil (proleptic Gregorian), so that a strip over midnight keeps its order.
    const int year = *y - (*m <= 2);
    // Division truncates towards zero, so a negative year is shifted first to round down: year -1,
    // from January of year 0, gives era -1.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    // The year is counted from March, which puts the leap day last: 1 March is day 0, 1 February
    // day 337 and 29 February day 365.
    const int doy = (153 * (*m + (*m > 2 ? -3 : 9)) + 2) / 5 + *d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days. 29 February 2024 gives 5 * 146097 + 8765 = 739250 and 1 March
    // 2024 gives 739251, so the two days are consecutive.
    const long long days = era * 146097LL + doe;
    const double whole = std::floor(seconds);
    return Stamp{days * 86400 + *hh * 3600LL + *mm * 60LL + static_cast<long long>(whole),
                 seconds - whole};
}

// What a sequence set tells about time. A rate of 0 means no usable increment; without a head,
// boundaries in absolute time cannot be placed and are dropped.
struct SetTime
{
    double rateHz = 0;
    std::optional<Stamp> head; // absolute start, for absolute annotations
};

// Time and lead sequences may come in either order, as the rate is checked only after the loop. On
// an error, out may already hold leads, but its sampling rate has not been set.
std::optional<ReadError> ReadSequenceSet(Node set, LeadGroup &out, SetTime &time)
{
    bool haveTime = false;
    std::optional<ReadError> error;
    EachChild(set, "component", [&](Node component) {
        Node sequence = Child(component, "sequence");
        // EachChild cannot be stopped early, so after the first error the remaining components are
        // skipped here.
        if (!sequence || error)
            return;
        const std::string code = CodeOf(sequence);
        Node value = Child(sequence, "value");
        if (code == "TIME_ABSOLUTE" || code == "TIME_RELATIVE") {
            const auto increment = Seconds(Child(value, "increment"));
            // An increment of 2 ms gives 1 / 0.002 = 500 Hz. A missing, zero or negative one gives
            // 0, which is refused after the loop.
            time.rateHz = increment && *increment > 0 ? 1 / *increment : 0;
            if (code == "TIME_ABSOLUTE")
                time.head = Timestamp(Attribute(Child(value, "head"), "value"));
            haveTime = true;
            return;
        }
        // rfind with position 0 is a prefix test. A sequence with another code is passed over
        // without an error.
        if (code.rfind("MDC_ECG_LEAD_", 0) != 0 && code.rfind("MDC_ECG_", 0) != 0)
            return;
        Node origin = Child(value, "origin");
        Node scale = Child(value, "scale");
        const double originValue = detail::ParseNumber(Attribute(origin, "value")).value_or(0);
        const auto scaleValue = detail::ParseNumber(Attribute(scale, "value"));
        const std::string scaleUnit = Attribute(scale, "unit");
        const double perUnit = detail::MicrovoltsPer(scaleUnit);
        // A factor of 0 stands for an unknown unit. It ends the whole set, since the samples could
        // not be scaled.
        if (perUnit == 0) {
            error = ReadError{ErrorCode::UnknownUnit, scaleUnit, 0, 0};
            return;
        }
        const std::string originUnit = Attribute(origin, "unit");
        // An origin without a unit takes the scale's.
        const double originPerUnit =
            originUnit.empty() ? perUnit : detail::MicrovoltsPer(originUnit);
        Lead lead;
        lead.name = CanonicalLeadName(code);
        Node digits = Child(value, "digits");
        // The content is an allocated copy that text points into, so it is freed only after the
        // loop; the loop leaves by break, never by return, to reach that point.
        xmlChar *content = digits ? xmlNodeGetContent(digits) : nullptr;
        std::string_view text = content ? reinterpret_cast<const char *>(content) : "";
        // Both are in microvolts. With a scale of 5 and an origin of 10, in a unit worth 1
        // microvolt, digit 12 becomes 12 * 5 + 10 = 70.
        const double gain = scaleValue.value_or(1) * perUnit;
        const double offset = originValue * originPerUnit;
        const char *at = text.data();
        const char *end = text.data() + text.size();
        while (at < end) {
            while (at < end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t'))
                ++at;
            if (at == end)
                break;
            long long digit = 0;
            const auto [next, failure] = std::from_chars(at, end, digit);
            // A number has to end at white space or at the end of the text. Otherwise 12.5 would
            // be read as 12 and the rest as something else.
            if (failure != std::errc() ||
                (next < end && *next != ' ' && *next != '\n' && *next != '\r' && *next != '\t')) {
                error = ReadError{ErrorCode::TextInSample, lead.name, 0, 0};
                break;
            }
            lead.samples.push_back(static_cast<float>(static_cast<double>(digit) * gain + offset));
            at = next;
        }
        if (content)
            xmlFree(content);
        out.leads.push_back(std::move(lead));
    });
    if (error)
        return error;
    // The negated comparison also catches NaN, and isfinite an increment so small that its inverse
    // overflows. A lead's error is returned before this one.
    if (!haveTime || !(time.rateHz > 0) || !std::isfinite(time.rateHz))
        return ReadError{ErrorCode::ZeroRate, {}, 0, 0};
    out.samplingRateHz = time.rateHz;
    return std::nullopt;
}

// Returns which member a code fills, as a pointer to member, or null when the code is no known
// measure.
std::optional<double> MachineMeasures::*MeasureOf(std::string_view code)
{
    struct Entry
    {
        std::string_view code;
        std::optional<double> MachineMeasures::*field;
    };
    static constexpr Entry kCodes[] = {{"MDC_ECG_HEART_RATE", &MachineMeasures::heartRate},
                                       {"MDC_ECG_TIME_PD_RR", &MachineMeasures::rrMs},
                                       {"MDC_ECG_TIME_PD_PR", &MachineMeasures::prMs},
                                       {"MDC_ECG_TIME_PD_QRS", &MachineMeasures::qrsMs},
                                       {"MDC_ECG_TIME_PD_QT", &MachineMeasures::qtMs},
                                       {"MDC_ECG_TIME_PD_QTc", &MachineMeasures::qtcMs}};
    // The code must match whole or with _GL after it: MDC_ECG_TIME_PD_QT_GL is the QT, while
    // MDC_ECG_TIME_PD_QTc leaves "c" over and goes on to its own entry.
    for (const Entry &entry : kCodes)
        if (code == entry.code || (code.substr(0, entry.code.size()) == entry.code &&
                                   code.substr(entry.code.size()) == "_GL"))
            return entry.field;
    return nullptr;
}

// Handles an annotation as a measure or as a wave by its code, then descends into the annotations
// nested in it, whatever its own code was.
void ReadAnnotation(Node annotation, const SetTime &time, bool onMedian, Recording &recording)
{
    const std::string code = CodeOf(annotation);
    Node value = Child(annotation, "value");
    if (auto field = MeasureOf(code)) {
        if (const auto number = detail::ParseNumber(Attribute(value, "value"))) {
            const std::string unit = Attribute(value, "unit");
            // Seconds become milliseconds, 0.4 s giving 400; a number in any other unit is stored
            // as it stands. A later annotation for the same measure overwrites an earlier one.
            if (unit == "s")
                recording.machine.*field = *number * 1000;
            else
                recording.machine.*field = *number;
        }
    } else if (code == "MDC_ECG_WAVC") {
        const std::string wave = Attribute(value, "code");
        // An empty kind means that this end of the wave is not recorded. A T wave gives only its
        // end, and an unlisted wave gives nothing.
        std::optional<FiducialKind> onset, offset;
        if (wave == "MDC_ECG_WAVC_PWAVE")
            onset = FiducialKind::POnset, offset = FiducialKind::POffset;
        else if (wave == "MDC_ECG_WAVC_QRSWAVE")
            onset = FiducialKind::QrsOnset, offset = FiducialKind::QrsOffset;
        else if (wave == "MDC_ECG_WAVC_TWAVE")
            offset = FiducialKind::TOffset;
        Node roi = Path(annotation, {"support", "supportingROI"});
        std::string lead;
        Node interval = nullptr;
        bool absolute = false;
        // The time and lead boundaries may come in either order, so both are gathered before a
        // fiducial is made.
        EachChild(roi, "component", [&](Node component) {
            Node boundary = Child(component, "boundary");
            const std::string boundaryCode = CodeOf(boundary);
            if (boundaryCode == "TIME_RELATIVE" || boundaryCode == "TIME_ABSOLUTE") {
                interval = Child(boundary, "value");
                absolute = boundaryCode == "TIME_ABSOLUTE";
            } else if (boundaryCode.rfind("MDC_ECG_LEAD_", 0) == 0) {
                lead = CanonicalLeadName(boundaryCode);
            }
        });
        // Gives one end of the interval in seconds from the start of the set. With a head at
        // 10.000 s, an absolute bound at 10.250 s gives 0.25, stored below as 250 ms.
        auto at = [&](const char *end) -> std::optional<double> {
            Node bound = Child(interval, end);
            if (!bound)
                return std::nullopt;
            if (!absolute)
                return Seconds(bound);
            const auto stamp = Timestamp(Attribute(bound, "value"));
            if (!stamp || !time.head)
                return std::nullopt;
            return *stamp - *time.head;
        };
        for (auto [kind, end] : {std::pair{onset, "low"}, std::pair{offset, "high"}}) {
            if (!kind)
                continue;
            // A bound before the start of the set is dropped.
            if (const auto seconds = at(end); seconds && *seconds >= 0)
                recording.machineFiducials.push_back({*kind, *seconds * 1000, onMedian, lead});
        }
    }
    EachChild(annotation, "component", [&](Node component) {
        if (Node inner = Child(component, "annotation"))
            ReadAnnotation(inner, time, onMedian, recording);
    });
}

void ReadAnnotations(Node series, const SetTime &time, bool onMedian, Recording &recording)
{
    EachChild(series, "subjectOf", [&](Node subject) {
        EachChild(Child(subject, "annotationSet"), "component", [&](Node component) {
            if (Node annotation = Child(component, "annotation"))
                ReadAnnotation(annotation, time, onMedian, recording);
        });
    });
}

// Lets unique_ptr free the tree on every return. Nodes point into that tree, so what outlives it
// has to be copied out, as Attribute does.
struct DocumentFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

} // namespace

ReadResult ReadAecg(std::string_view bytes)
{
    // xmlReadMemory takes the length as an int, so a larger size must be refused before the cast.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return detail::Failure(ErrorCode::TooLarge);
    // No network, no entity substitution, libxml2's default limits on depth and size.
    const std::unique_ptr<xmlDoc, DocumentFree> doc(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "aecg.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError *error = xmlGetLastError();
        const int code = error ? error->code : 0;
        // These codes are what input cut off before its end tends to give, an empty document
        // included; other parse errors are reported as corrupt.
        const bool truncated = code == XML_ERR_DOCUMENT_END || code == XML_ERR_TAG_NOT_FINISHED ||
                               code == XML_ERR_LTSLASH_REQUIRED || code == XML_ERR_GT_REQUIRED ||
                               code == XML_ERR_DOCUMENT_EMPTY;
        return detail::Failure(truncated ? ErrorCode::Truncated : ErrorCode::Corrupt,
                               error && error->message ? std::string(detail::Trim(error->message))
                                                       : std::string());
    }
    Node root = xmlDocGetRootElement(doc.get());
    // Well-formed XML with another root is a different format, not a damaged file.
    if (!Named(root, "AnnotatedECG"))
        return detail::Failure(ErrorCode::UnknownFormat);

    ReadResult result;
    result.format = FileFormat::Aecg;
    Recording &recording = result.recording;
    Node series = Path(root, {"component", "series"});
    if (!series)
        return detail::Failure(ErrorCode::NoSamples);
    SetTime stripTime;
    if (auto error = ReadSequenceSet(Path(series, {"component", "sequenceSet"}), recording.strip,
                                     stripTime)) {
        result.error = std::move(error);
        return result;
    }
    // Has to follow ReadSequenceSet, which sets the head in stripTime.
    ReadAnnotations(series, stripTime, false, recording);
    EachChild(series, "derivation", [&](Node derivation) {
        Node derived = Child(derivation, "derivedSeries");
        // Only the first representative beat that could be read is kept.
        if (!derived || recording.machineMedianBeat || CodeOf(derived) != "REPRESENTATIVE_BEAT")
            return;
        LeadGroup median;
        SetTime medianTime;
        // A median beat that cannot be read is left out without failing the file. Reading into a
        // local group keeps a partial one out of the recording.
        if (ReadSequenceSet(Path(derived, {"component", "sequenceSet"}), median, medianTime))
            return;
        recording.machineMedianBeat = std::move(median);
        ReadAnnotations(derived, medianTime, true, recording);
    });

    const std::string sex = Attribute(Find(root, "administrativeGenderCode"), "code");
    // Any code but F and M, and a missing one, gives Unknown.
    recording.sex = sex == "F" ? Sex::Female : sex == "M" ? Sex::Male : Sex::Unknown;
    const std::string birth = Attribute(Find(root, "birthTime"), "value");
    const std::string taken = Attribute(Path(root, {"effectiveTime", "low"}), "value");
    const auto date = [](std::string_view text) -> std::optional<long long> {
        // A date with only a year or a month is too short to give an age.
        if (text.size() < 8)
            return std::nullopt;
        const auto number = detail::ParseNumber(text.substr(0, 8));
        return number ? std::optional<long long>(static_cast<long long>(*number)) : std::nullopt;
    };
    // Born 19600316, a recording of 20240315 gives 639999 / 10000 = 63, and one of 20240316 gives
    // 640000 / 10000 = 64. Without both dates, or with a birth after the recording, the age is not
    // set.
    if (const auto b = date(birth), t = date(taken); b && t && *t >= *b) {
        // YYYYMMDD: whole years lived, a year counted on its birthday.
        recording.ageYears = static_cast<int>((*t - *b) / 10000);
    }
    // Comes last, so that the check sees the finished recording; what it finds becomes the
    // result's error.
    result.error = detail::CheckRecording(recording);
    return result;
}

} // namespace tolvenar::ecg
