// SPDX-License-Identifier: GPL-3.0-or-later
// aECG, EDF and CSV readers on recordings made here from MadeSample(): each
// file is written by this test (EDF by EDFlib's writer), and every sample
// read must come back as the formula gives it, within the file's resolution.

#include "MadeRecordings.h"
#include "ecg/Reader.h"

#include <edflib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using namespace tolvenar::ecg;
using tolvenar::test::kLeadNames;
using tolvenar::test::MadeSample;
using tolvenar::test::ScratchDir;

// Checks a group read back against the formula it was written from: the rate, the number of leads,
// their names and order, the exact sample counts, and then every seventh sample at its own index,
// so a shift by one sample shows wherever the signal changes by more than the tolerance. A failed
// ASSERT leaves only this function, and the calling test goes on.
void ExpectMade(const LeadGroup &group, int leads, long long samples, double rateHz,
                double tolerance)
{
    EXPECT_DOUBLE_EQ(group.samplingRateHz, rateHz);
    ASSERT_EQ(group.leads.size(), static_cast<std::size_t>(leads));
    for (int l = 0; l < leads; ++l) {
        SCOPED_TRACE(kLeadNames[l]);
        EXPECT_EQ(group.leads[l].name, kLeadNames[l]);
        // Must come before the loop, which indexes up to the expected count and would read past
        // the end of a shorter lead.
        ASSERT_EQ(group.leads[l].samples.size(), static_cast<std::size_t>(samples));
        for (long long n = 0; n < samples; n += 7)
            ASSERT_NEAR(group.leads[l].samples[n], MadeSample(l, n, rateHz), tolerance) << n;
    }
}

// ---- CSV ----------------------------------------------------------------

struct CsvCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char *name;
    char separator;
    // Needs a separator other than the comma, or the decimals would split into cells of their own.
    bool decimalComma;
    const char *timeHeader; // nullptr: no time column
    double timeScale;       // written time = seconds × this
    const char *preamble;   // comment lines
    const char *unitSuffix; // after each lead's name
    double unitScale;       // written value = µV × this
    // Handed to the reader as csvRateHz; when empty, the rate has to come from the file itself.
    std::optional<double> optionRate;
};

// Fixed-point text with a set number of decimals: 1.5 with a comma and six decimals gives
// "1,500000". The classic locale keeps the output free of grouping marks and makes the decimal
// mark a point whatever the global locale is, which the replacement below relies on.
std::string Number(double value, bool comma, int decimals)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    std::string text = out.str();
    if (comma)
        for (char &ch : text)
            if (ch == '.')
                ch = ',';
    return text;
}

// Builds the preamble, one header row and one row per sample. The header and sample rows end in
// CRLF while the preamble's comment lines end in a bare LF, so a file with comments mixes both.
std::string MakeCsv(const CsvCase &c, int leads, long long samples, double rateHz)
{
    std::string text = c.preamble;
    if (c.timeHeader)
        text += std::string(c.timeHeader) + c.separator;
    for (int l = 0; l < leads; ++l)
        text += std::string(kLeadNames[l]) + c.unitSuffix +
                (l + 1 < leads ? std::string(1, c.separator) : "\r\n");
    for (long long n = 0; n < samples; ++n) {
        // At 500 Hz, sample 1 is written as 0.002000 with a time scale of 1 (seconds) and as
        // 2.000000 with a scale of 1000 (milliseconds).
        if (c.timeHeader)
            text += Number(static_cast<double>(n) / rateHz * c.timeScale, c.decimalComma, 6) +
                    c.separator;
        // The last lead is followed by the line end in place of a separator, so a row has no empty
        // cell at its end.
        for (int l = 0; l < leads; ++l)
            text += Number(MadeSample(l, n, rateHz) * c.unitScale, c.decimalComma, 6) +
                    (l + 1 < leads ? std::string(1, c.separator) : "\r\n");
    }
    return text;
}

class CsvFormats : public ::testing::TestWithParam<CsvCase>
{
};

TEST_P(CsvFormats, SamplesAndRate)
{
    const CsvCase &c = GetParam();
    ScratchDir dir;
    const double rate = 500;
    const auto path = dir.write("made.csv", MakeCsv(c, 3, 2500, rate));
    ReadOptions options;
    options.csvRateHz = c.optionRate;
    const ReadResult result = ReadRecording(path, options);
    // The error's line is printed too, which points to the row of the made text that the reader
    // stopped at.
    ASSERT_TRUE(result) << static_cast<int>(result.error->code) << " line " << result.error->line;
    EXPECT_EQ(result.format, FileFormat::Csv);
    // The tolerance is in µV and widens with the file's unit: 0.002 µV for a file in µV, 1.001 µV
    // for one in mV, where unitScale is 1e-3.
    ExpectMade(result.recording.strip, 3, 2500, rate, 1e-3 / c.unitScale + 1e-3);
}

// Between them the cases take the rate from each source: the time column in the first two, a
// comment in the third, the argument in the last two. The final lambda names each test after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvFormats,
    ::testing::Values(
        CsvCase{"TimeInSeconds", ',', false, "temps (s)", 1, "", "", 1, {}},
        CsvCase{"TimeInMsSemicolonDecimalComma", ';', true, "t (ms)", 1000, "", "", 1, {}},
        CsvCase{"StatedRateAndUnit",
                ',',
                false,
                nullptr,
                1,
                "# export\n# frequence=500\n# unite=mV\n",
                "",
                1e-3,
                {}},
        CsvCase{"RateByArgumentUnitInHeader", '\t', false, nullptr, 1, "", " (mV)", 1e-3, 500.0},
        // The argument wins over a comment that says otherwise.
        CsvCase{"ArgumentOverComment", ',', false, nullptr, 1, "# rate=250\n", "", 1, 500.0}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- EDF ----------------------------------------------------------------

// Writes `leads` signals of MadeSample at `rateHz` for `seconds` with EDFlib's
// writer; physical range ±3000 µV over 16 bits, `unit` uV or mV.
void WriteEdf(const std::filesystem::path &path, int leads, int rateHz, int seconds,
              const char *unit, int extraRateHz = 0)
{
    // A non-zero extraRateHz adds one more signal after the leads, at index `leads`, with a rate
    // of its own.
    const int signals = leads + (extraRateHz ? 1 : 0);
    const int handle = edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, signals);
    ASSERT_GE(handle, 0);
    // Applied both to the physical range and to the samples, so the digital values stay the same
    // and only the stated unit differs between a uV and an mV file.
    const double scale = std::string_view(unit) == "mV" ? 1e-3 : 1;
    for (int s = 0; s < signals; ++s) {
        const bool extra = s == leads;
        // EDFlib takes the signal and patient settings only before the first samples are written,
        // so all of them come ahead of the write loop.
        edf_set_samplefrequency(handle, s, extra ? extraRateHz : rateHz);
        edf_set_physical_maximum(handle, s, 3000 * scale);
        edf_set_physical_minimum(handle, s, -3000 * scale);
        edf_set_digital_maximum(handle, s, 32767);
        edf_set_digital_minimum(handle, s, -32768);
        // The leads are labelled with an "ECG " prefix that ExpectMade() does not expect back, so
        // the reader has to strip it. The temporary string lives until the call ends, which keeps
        // its c_str() valid.
        edf_set_label(handle, s, extra ? "V6" : (std::string("ECG ") + kLeadNames[s]).c_str());
        edf_set_physical_dimension(handle, s, unit);
    }
    // EDFlib's code 0 is female.
    edf_set_gender(handle, 0);
    edf_set_birthdate(handle, 1951, 5, 2);
    edf_set_startdatetime(handle, 2024, 5, 1, 10, 0, 0);
    std::vector<double> buffer;
    // EDFlib expects one data record at a time, with each signal's samples in signal order. A
    // record lasts one second by default, so each call takes exactly as many samples as the
    // signal's rate.
    for (int second = 0; second < seconds; ++second)
        for (int s = 0; s < signals; ++s) {
            const int rate = s == leads ? extraRateHz : rateHz;
            buffer.resize(rate);
            // The index runs on across records: at 250 Hz, i = 3 in second 2 is sample 503.
            // Restarting it each second would repeat the first second's wave.
            for (int i = 0; i < rate; ++i)
                buffer[i] = MadeSample(s, static_cast<long long>(second) * rate + i, rate) * scale;
            ASSERT_EQ(edfwrite_physical_samples(handle, buffer.data()), 0);
        }
    // EDFlib completes the file on closing, so this has to succeed before the reader opens it.
    ASSERT_EQ(edfclose_file(handle), 0);
}

TEST(EdfReader, MicrovoltsAndMillivoltsPatient)
{
    // Both files hold the same signal, and the reader must return µV for either, so the same
    // expectation and tolerance serve for both.
    for (const char *unit : {"uV", "mV"}) {
        SCOPED_TRACE(unit);
        ScratchDir dir;
        const auto path = dir.file("made.edf");
        WriteEdf(path, 4, 250, 8, unit);
        const ReadResult result = ReadRecording(path);
        ASSERT_TRUE(result) << static_cast<int>(result.error->code) << " " << result.error->detail;
        EXPECT_EQ(result.format, FileFormat::Edf);
        // 6000 µV over 65535 steps.
        ExpectMade(result.recording.strip, 4, 2000, 250, 0.1);
        EXPECT_EQ(result.recording.sex, Sex::Female);
        EXPECT_EQ(result.recording.ageYears, 72); // born 2 May 1951, recorded 1 May 2024
        // The eight seconds fit within the strip limit, so nothing is left unread.
        EXPECT_EQ(result.recording.unreadSeconds, 0);
    }
}

TEST(EdfReader, LongRecordingReadForItsFirstPartOnly)
{
    ScratchDir dir;
    const auto path = dir.file("holter.edf");
    // One minute over the limit, whatever the limit is: the strip must stop at kMaxStripSeconds ×
    // 50 samples and the other 60 s be reported as unread. The sums hold for a limit in whole
    // seconds, as the cast drops any fraction.
    const int seconds = static_cast<int>(kMaxStripSeconds) + 60;
    WriteEdf(path, 2, 50, seconds, "uV");
    const ReadResult result = ReadRecording(path);
    ASSERT_TRUE(result) << static_cast<int>(result.error->code);
    ExpectMade(result.recording.strip, 2, static_cast<long long>(kMaxStripSeconds) * 50, 50, 0.1);
    EXPECT_DOUBLE_EQ(result.recording.unreadSeconds, 60);
}

TEST(EdfReader, MixedRatesRefused)
{
    ScratchDir dir;
    const auto path = dir.file("mixed.edf");
    // Two leads at 250 Hz and the extra signal, labelled V6, at 500 Hz. The whole file must be
    // refused, with the error's detail naming the signal that differs.
    WriteEdf(path, 2, 250, 3, "uV", 500);
    const ReadResult result = ReadRecording(path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->code, ErrorCode::MixedRates);
    EXPECT_EQ(result.error->detail, "V6");
}

// ---- HL7 aECG -----------------------------------------------------------

// A sequence set of `leads` leads: digits = (µV − origin) / scale, rounded.
std::string AecgSet(int leads, long long samples, double rateHz, double origin, double scale,
                    const char *timeCode)
{
    // The first sequence carries the time axis for the whole set: a head time and a step in
    // milliseconds, 1000 / 500 = 2.000 at 500 Hz.
    std::string xml = "<sequenceSet><component><sequence><code code=\"" + std::string(timeCode) +
                      "\" codeSystem=\"2.16.840.1.113883.5.4\"/><value xsi:type=\"GLIST_TS\">"
                      "<head value=\"20240615101500.000\"/><increment value=\"" +
                      Number(1000 / rateHz, false, 3) +
                      "\" unit=\"ms\"/></value></sequence></component>";
    // Each lead is a sequence of its own and repeats the origin and scale that turn its digits
    // back into µV.
    for (int l = 0; l < leads; ++l) {
        xml += "<component><sequence><code code=\"MDC_ECG_LEAD_" + std::string(kLeadNames[l]) +
               "\" codeSystem=\"2.16.840.1.113883.6.24\"/><value xsi:type=\"SLIST_PQ\"><origin "
               "value=\"" +
               Number(origin, false, 1) + "\" unit=\"uV\"/><scale value=\"" +
               Number(scale, false, 2) + "\" unit=\"uV\"/><digits>";
        // With origin 10 and scale 2.5, 101 µV is written as 36 (36.4 rounded) and reads back as
        // 36 × 2.5 + 10 = 100, so the error is at most half a scale step. Digits are parted by
        // spaces, with a line break after every twentieth, so the reader must accept both.
        for (long long n = 0; n < samples; ++n)
            xml += std::to_string(std::lround((MadeSample(l, n, rateHz) - origin) / scale)) +
                   (n % 20 == 19 ? "\n" : " ");
        xml += "</digits></value></sequence></component>";
    }
    return xml + "</sequenceSet>";
}

// A ten-second rhythm series of 12 leads, with a derived series for the median beat (2 leads, 600
// samples) nested inside it. Each has its own annotations: the derived series gives its times
// relative, the rhythm series absolute. Units are mixed on purpose of coverage: the T wave starts
// at 0.35 s and ends at 612 ms, and RR is in seconds beside a QT in milliseconds. The intervals
// and the heart rate sit one level down, inside the interpretation annotation.
std::string MadeAecg()
{
    // The raw string starts right at the XML declaration, because XML allows nothing before it,
    // not even a line break.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- made by the test -->
<AnnotatedECG xmlns="urn:hl7-org:v3" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
 <id root="1.2.3"/><code code="93000" codeSystem="2.16.840.1.113883.6.12"/>
 <effectiveTime><low value="20240615101500"/><high value="20240615101510"/></effectiveTime>
 <componentOf><timepointEvent><componentOf><subjectAssignment><subject><trialSubject>
  <subjectDemographicPerson><administrativeGenderCode code="M" codeSystem="2.16.840.1.113883.5.1"/>
  <birthTime value="19800616"/></subjectDemographicPerson>
 </trialSubject></subject></subjectAssignment></componentOf></timepointEvent></componentOf>
 <component><series><code code="RHYTHM" codeSystem="2.16.840.1.113883.5.4"/>
  <component>)" +
           AecgSet(12, 5000, 500, 10, 2.5, "TIME_ABSOLUTE") +
           R"(</component>
  <derivation><derivedSeries><code code="REPRESENTATIVE_BEAT" codeSystem="2.16.840.1.113883.5.4"/>
   <component>)" +
           AecgSet(2, 600, 500, 0, 5, "TIME_RELATIVE") +
           R"(</component>
   <subjectOf><annotationSet><component><annotation><code code="MDC_ECG_WAVC" codeSystem="2.16.840.1.113883.6.24"/>
    <value xsi:type="CE" code="MDC_ECG_WAVC_TWAVE"/><support><supportingROI><code code="ROIPS"/>
    <component><boundary><code code="TIME_RELATIVE"/><value xsi:type="IVL_PQ"><low value="0.35" unit="s"/><high value="612" unit="ms"/></value></boundary></component>
    </supportingROI></support></annotation></component></annotationSet></subjectOf>
  </derivedSeries></derivation>
  <subjectOf><annotationSet><component><annotation><code code="MDC_ECG_INTERPRETATION"/>
   <component><annotation><code code="MDC_ECG_TIME_PD_QT" codeSystem="2.16.840.1.113883.6.24"/><value xsi:type="PQ" value="404" unit="ms"/></annotation></component>
   <component><annotation><code code="MDC_ECG_TIME_PD_RR" codeSystem="2.16.840.1.113883.6.24"/><value xsi:type="PQ" value="0.857" unit="s"/></annotation></component>
   <component><annotation><code code="MDC_ECG_HEART_RATE" codeSystem="2.16.840.1.113883.6.24"/><value xsi:type="PQ" value="70" unit="bpm"/></annotation></component>
   <component><annotation><code code="MDC_ECG_TIME_PD_QTc" codeSystem="2.16.840.1.113883.6.24"/><value xsi:type="PQ" value="436" unit="ms"/></annotation></component>
  </annotation></component>
  <component><annotation><code code="MDC_ECG_WAVC"/><value xsi:type="CE" code="MDC_ECG_WAVC_QRSWAVE"/>
   <support><supportingROI><code code="ROIPS"/>
    <component><boundary><code code="TIME_ABSOLUTE"/><value xsi:type="IVL_TS"><low value="20240615101501.250"/><high value="20240615101501.346"/></value></boundary></component>
    <component><boundary><code code="MDC_ECG_LEAD_V2"/></boundary></component>
   </supportingROI></support></annotation></component>
  </annotationSet></subjectOf>
 </series></component>
</AnnotatedECG>
)";
}

TEST(AecgReader, SeriesMedianBeatAnnotations)
{
    ScratchDir dir;
    const auto path = dir.write("made.xml", MadeAecg());
    const ReadResult result = ReadRecording(path);
    ASSERT_TRUE(result) << static_cast<int>(result.error->code) << " " << result.error->detail;
    EXPECT_EQ(result.format, FileFormat::Aecg);
    const Recording &r = result.recording;
    // Half of the set's scale, 2.5 / 2 = 1.25 µV, is the largest rounding error of the digits; the
    // extra 1e-3 leaves room for float arithmetic. The median beat, at scale 5, gets 2.5 in the
    // same way.
    ExpectMade(r.strip, 12, 5000, 500, 1.25 + 1e-3);
    ASSERT_TRUE(r.machineMedianBeat);
    ExpectMade(*r.machineMedianBeat, 2, 600, 500, 2.5 + 1e-3);
    EXPECT_EQ(r.sex, Sex::Male);
    EXPECT_EQ(r.ageYears, 43); // 44 the next day
    EXPECT_EQ(r.machine.qtMs, 404);
    // Written as 0.857 s, so this checks the conversion to milliseconds.
    EXPECT_EQ(r.machine.rrMs, 857);
    EXPECT_EQ(r.machine.heartRate, 70);
    EXPECT_EQ(r.machine.qtcMs, 436);
    // The file states no PR, and the field must stay unset.
    EXPECT_FALSE(r.machine.prMs);
    // The QRS gives two points and the T wave one. The strip's points are expected first, although
    // the median beat's annotations stand earlier in the XML. The count is asserted because the
    // lines below index up to 2.
    ASSERT_EQ(r.machineFiducials.size(), 3u);
    // QRS on the strip in V2, from absolute times 1.250 and 1.346 s after the head.
    EXPECT_EQ(r.machineFiducials[0].kind, FiducialKind::QrsOnset);
    EXPECT_NEAR(r.machineFiducials[0].timeMs, 1250, 1e-6);
    EXPECT_EQ(r.machineFiducials[0].lead, "V2");
    EXPECT_FALSE(r.machineFiducials[0].onMedianBeat);
    EXPECT_EQ(r.machineFiducials[1].kind, FiducialKind::QrsOffset);
    EXPECT_NEAR(r.machineFiducials[1].timeMs, 1346, 1e-6);
    // The T wave's end on the median beat; its start has no kind of its own.
    EXPECT_EQ(r.machineFiducials[2].kind, FiducialKind::TOffset);
    EXPECT_NEAR(r.machineFiducials[2].timeMs, 612, 1e-9);
    EXPECT_TRUE(r.machineFiducials[2].onMedianBeat);
    // The T wave's region names no lead, unlike the QRS region with its V2 boundary, so the lead
    // stays empty.
    EXPECT_TRUE(r.machineFiducials[2].lead.empty());
}

} // namespace
