// SPDX-License-Identifier: GPL-3.0-or-later
// Each reader's refusals: a table of broken files, each made here from the
// real DICOM, a made EDF or a few lines of text, with the code and the data
// (lead, line, column) the reader must give. None may crash or hand out a
// recording.

#include "MadeRecordings.h"
#include "ecg/Reader.h"

#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <edflib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using namespace tolvenar::ecg;
using tolvenar::test::ReadBytes;
using tolvenar::test::ScratchDir;

// Feeds ReadRecording broken DICOM, EDF, CSV and annotated XML files and checks the error it
// returns. Most inputs are built when their test runs: a real DICOM is changed through DCMTK or by
// its bytes, an EDF is written with EDFlib and then patched, and the text formats are spelled out.
// Each BadCase writes its bytes to a scratch folder and compares the code, detail, line and
// column. Further tests cover the size limits, and files that must still be read: a long EDF,
// other DICOM encodings and a recording with one saturated lead.
std::filesystem::path RealFile()
{
    // The variable replaces the default path, but the file it names must have the same shape: the
    // tests count on two waveform groups of 12 channels, 10000 samples a channel in the first, and
    // a machine QT of 368 ms.
    const char *path = std::getenv("TOLVENAR_ECG_DICOM");
    return path ? path : "/usr/lib/python3/dist-packages/pydicom/data/test_files/waveform_ecg.dcm";
}

// The real file with one change made through DCMTK.
std::string ChangedDicom(const ScratchDir &dir, const std::function<void(DcmDataset &)> &change)
{
    DcmFileFormat file;
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(file.loadFile(RealFile().c_str()).good());
    change(*file.getDataset());
    const auto path = dir.file("changed.dcm");
    // Saved as explicit little endian whatever the syntax of the source, so the change is the only
    // thing that sets one case apart from another.
    EXPECT_TRUE(file.saveFile(path.c_str(), EXS_LittleEndianExplicit).good());
    return ReadBytes(path);
}

// The index must be that of an existing group, since the item found is dereferenced at once. The
// reference points into data, so changes made through it are saved with the file.
DcmItem &Group(DcmDataset &data, int index)
{
    DcmItem *item = nullptr;
    data.findAndGetSequenceItem(DCM_WaveformSequence, item, index);
    return *item;
}

// Goes through both groups, so that no channel is left with its old value for the reader to fall
// back on.
void EachChannel(DcmDataset &data, const std::function<void(DcmItem &)> &change)
{
    for (int g = 0; g < 2; ++g)
        for (int c = 0; c < 12; ++c) {
            DcmItem *channel = nullptr;
            Group(data, g).findAndGetSequenceItem(DCM_ChannelDefinitionSequence, channel, c);
            change(*channel);
        }
}

// A made 16-bit EDF of one lead at 100 Hz for 4 s, by EDFlib's writer. It
// writes EDF+ only; blanking the "EDF+C" mark makes a plain EDF of it, its
// annotation signal an ordinary signal without a unit.
constexpr std::size_t kEdfHeader = 3 * 256;
// Records of one second each. The Holter test also divides the data size by this count to get the
// bytes of one record.
constexpr std::size_t kEdfRecords = 4;
std::string MadeEdf(const ScratchDir &dir, double value = 0)
{
    const auto path = dir.file("made.edf");
    const int handle = edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, 1);
    edf_set_samplefrequency(handle, 0, 100);
    // The physical range of -5000 to 5000 uV covers the whole 16-bit digital range. A value of
    // 5000 is therefore stored as 32767, the digital maximum, and this is how EdfSaturated gets
    // its signal.
    edf_set_physical_maximum(handle, 0, 5000);
    edf_set_physical_minimum(handle, 0, -5000);
    edf_set_digital_maximum(handle, 0, 32767);
    edf_set_digital_minimum(handle, 0, -32768);
    edf_set_label(handle, 0, "II");
    edf_set_physical_dimension(handle, 0, "uV");
    // Each write call takes one second of the signal, here 100 samples at 100 Hz.
    std::vector<double> second(100, value);
    for (std::size_t s = 0; s < kEdfRecords; ++s)
        edfwrite_physical_samples(handle, second.data());
    // The file must be closed before it is read back, because EDFlib completes it on closing.
    edfclose_file(handle);
    std::string bytes = ReadBytes(path);
    // The mark opens the reserved field of the EDF header, at byte 192. It is replaced by as many
    // spaces, so no later offset moves.
    EXPECT_EQ(bytes.substr(192, 5), "EDF+C");
    return bytes.replace(192, 5, "     ");
}

// An empty detail is not compared, but line and column always are: a case that leaves them out
// requires the reader to give 0 for both.
struct BadCase
{
    const char *name;
    std::function<std::string(const ScratchDir &)> make;
    ErrorCode code;
    std::string detail = {};
    std::uint64_t line = 0;
    std::uint32_t column = 0;
};

void PrintTo(const BadCase &c, std::ostream *out)
{
    *out << c.name;
}

// Overwrites as many bytes as with holds and keeps the length, so the offsets and sizes written
// elsewhere in the file stay true. The text is a copy; an offset past its end throws
// std::out_of_range.
std::string Replace(std::string text, std::size_t at, std::string_view with)
{
    text.replace(at, with.size(), with);
    return text;
}

const std::string kCsvHead = "temps (s),I,II\n0.000,10,20\n0.002,11,21\n";

class BadInput : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(BadInput, RefusedWithItsCode)
{
    const BadCase &c = GetParam();
    ScratchDir dir;
    // The name has no extension, so the format has to be found from the content.
    const auto path = dir.write("input", c.make(dir));
    const ReadResult result = ReadRecording(path);
    // The checks below read result.error, which is there only after a refusal.
    ASSERT_FALSE(result);
    EXPECT_EQ(static_cast<int>(result.error->code), static_cast<int>(c.code))
        << result.error->detail;
    if (!c.detail.empty()) {
        EXPECT_EQ(result.error->detail, c.detail);
    }
    EXPECT_EQ(result.error->line, c.line);
    EXPECT_EQ(result.error->column, c.column);
}

// The EDF cases patch fixed places in the header. Byte 236 holds the number of records in 8
// characters, and "40" claims ten times the 4 present. Byte 256 + 2 * 96 holds the unit of the
// first signal: the labels (16 bytes) and transducer texts (80 bytes) of both signals come before
// it.
INSTANTIATE_TEST_SUITE_P(
    Ecg, BadInput,
    ::testing::Values(
        BadCase{"Empty", [](auto &) { return std::string(); }, ErrorCode::UnknownFormat},
        BadCase{"Binary", [](auto &) { return std::string("\x01\x02\x03\xFF junk", 9); },
                ErrorCode::UnknownFormat},
        BadCase{"OtherXml", [](auto &) { return std::string("<?xml version=\"1.0\"?><svg/>"); },
                ErrorCode::UnknownFormat},
        // Cut inside the waveform data: DCMTK reads to the end of the bytes.
        BadCase{"DicomTruncated", [](auto &) { return ReadBytes(RealFile()).substr(0, 60000); },
                ErrorCode::Truncated},
        // Written with explicit lengths, then the annotation sequence said to be
        // shorter than its first item: every length within the file, the structure not.
        BadCase{"DicomCorrupt",
                [](const ScratchDir &dir) {
                    DcmFileFormat file;
                    file.loadFile(RealFile().c_str());
                    const auto path = dir.file("explicit.dcm");
                    file.saveFile(path.c_str(), EXS_LittleEndianExplicit, EET_ExplicitLength);
                    std::string bytes = ReadBytes(path);
                    // The tag, the "SQ" type and two reserved bytes make 8 bytes, and the 4-byte
                    // length follows at at + 8. The new length of 4 cannot hold even the 8-byte
                    // head of an item. The strings are built with a size because they contain zero
                    // bytes.
                    const auto at = bytes.find(std::string("\x40\x00\x20\xB0SQ\0\0", 8));
                    EXPECT_NE(at, std::string::npos);
                    return Replace(bytes, at + 8, std::string("\x04\0\0\0", 4));
                },
                ErrorCode::Corrupt},
        // Overwritten near the start: a length that runs past the file's end.
        BadCase{"DicomLengthPastEnd",
                [](auto &) { return Replace(ReadBytes(RealFile()), 1000, std::string(16, '\xEE')); },
                ErrorCode::Truncated},
        BadCase{"DicomImage",
                [](const ScratchDir &dir) {
                    // A well-formed DICOM file with pixels and no waveform. DCMTK takes the SOP
                    // class and instance identifiers from the data set to write the header of the
                    // file.
                    DcmFileFormat file;
                    DcmDataset &data = *file.getDataset();
                    data.putAndInsertString(DCM_SOPClassUID, UID_SecondaryCaptureImageStorage);
                    data.putAndInsertString(DCM_SOPInstanceUID, "1.2.3.4");
                    data.putAndInsertUint16(DCM_Rows, 2);
                    data.putAndInsertUint16(DCM_Columns, 2);
                    const Uint16 pixels[4] = {1, 2, 3, 4};
                    data.putAndInsertUint16Array(DCM_PixelData, pixels, 4);
                    const auto path = dir.file("image.dcm");
                    file.saveFile(path.c_str(), EXS_LittleEndianExplicit);
                    return ReadBytes(path);
                },
                ErrorCode::NotWaveform},
        BadCase{"DicomRateZero",
                [](const ScratchDir &dir) {
                    // Only the first group is changed; the second keeps its rate, and the file
                    // must be refused all the same.
                    return ChangedDicom(dir, [](DcmDataset &d) {
                        Group(d, 0).putAndInsertString(DCM_SamplingFrequency, "0");
                    });
                },
                ErrorCode::ZeroRate},
        BadCase{"DicomUnitNotVoltage",
                [](const ScratchDir &dir) {
                    return ChangedDicom(dir, [](DcmDataset &d) {
                        EachChannel(d, [](DcmItem &ch) {
                            DcmItem *unit = nullptr;
                            ch.findAndGetSequenceItem(DCM_ChannelSensitivityUnitsSequence, unit, 0);
                            unit->putAndInsertString(DCM_CodeValue, "mm[Hg]");
                        });
                    });
                },
                ErrorCode::UnknownUnit, "mm[Hg]"},
        BadCase{"DicomMuLaw",
                [](const ScratchDir &dir) {
                    // The samples stay 16 bits wide and only their interpretation is changed. The
                    // detail must name both, since it is the pair that is not supported.
                    return ChangedDicom(dir, [](DcmDataset &d) {
                        Group(d, 0).putAndInsertString(DCM_WaveformSampleInterpretation, "MB");
                    });
                },
                ErrorCode::UnsupportedEncoding, "16 bits MB"},
        BadCase{"DicomNoSamples",
                [](const ScratchDir &dir) {
                    // Only the stated count becomes 0; the sample data stays in the file.
                    return ChangedDicom(dir, [](DcmDataset &d) {
                        Group(d, 0).putAndInsertUint32(DCM_NumberOfWaveformSamples, 0);
                    });
                },
                ErrorCode::NoSamples},
        BadCase{"DicomDataShorterThanStated",
                [](const ScratchDir &dir) {
                    // States 20000 samples a channel where the data holds 10000.
                    return ChangedDicom(dir, [](DcmDataset &d) {
                        Group(d, 0).putAndInsertUint32(DCM_NumberOfWaveformSamples, 20000);
                    });
                },
                ErrorCode::Truncated},
        BadCase{"DicomAllSaturated",
                [](const ScratchDir &dir) {
                    return ChangedDicom(dir, [](DcmDataset &d) {
                        // 12 channels of 10000 samples, each at 32767, the highest signed 16-bit
                        // value. With a single saturated channel the recording is kept, as
                        // OneSaturatedLeadKept shows.
                        std::vector<Uint16> full(12 * 10000, 0x7FFF);
                        Group(d, 0).putAndInsertUint16Array(DCM_WaveformData, full.data(),
                                                            full.size());
                    });
                },
                ErrorCode::Saturated},
        BadCase{"EdfRecordsMoreThanFile",
                [](const ScratchDir &dir) { return Replace(MadeEdf(dir), 236, "40      "); },
                ErrorCode::HeaderMismatch},
        BadCase{"EdfCut", [](const ScratchDir &dir) { return MadeEdf(dir).substr(0, 1000); },
                ErrorCode::HeaderMismatch},
        BadCase{"EdfHeaderCut", [](const ScratchDir &dir) { return MadeEdf(dir).substr(0, 300); },
                ErrorCode::Truncated},
        BadCase{"EdfNotVoltage",
                [](const ScratchDir &dir) { return Replace(MadeEdf(dir), 256 + 2 * 96, "bpm     "); },
                ErrorCode::UnknownUnit, "bpm"},
        BadCase{"EdfSaturated", [](const ScratchDir &dir) { return MadeEdf(dir, 5000); },
                ErrorCode::Saturated},
        BadCase{"CsvTextInSample", [](auto &) { return kCsvHead + "0.004,12,abc\n"; },
                ErrorCode::TextInSample, "abc", 4, 3},
        BadCase{"CsvMissingCell", [](auto &) { return kCsvHead + "0.004,12\n"; },
                ErrorCode::MissingValue, "", 4, 3},
        BadCase{"CsvEmptyCell", [](auto &) { return kCsvHead + "0.004,,5\n"; },
                ErrorCode::MissingValue, "", 4, 2},
        BadCase{"CsvIrregularTime", [](auto &) { return kCsvHead + "0.005,1,2\n0.006,1,2\n"; },
                ErrorCode::IrregularTime, "", 4, 1},
        BadCase{"CsvTimeBackwards", [](auto &) { return kCsvHead + "0.001,1,2\n0.000,1,2\n"; },
                ErrorCode::ZeroRate},
        BadCase{"CsvRateZero", [](auto &) { return std::string("# frequence=0\nI,II\n1,2\n3,4\n"); },
                ErrorCode::ZeroRate},
        BadCase{"CsvNoRate", [](auto &) { return std::string("I,II\n1,2\n3,4\n"); },
                ErrorCode::ZeroRate},
        BadCase{"CsvHeaderOnly", [](auto &) { return std::string("# frequence=500\nI,II\n"); },
                ErrorCode::NoSamples},
        BadCase{"CsvUnknownUnit", [](auto &) { return std::string("# rate=500\nI (mmHg),II\n1,2\n"); },
                ErrorCode::UnknownUnit, "mmHg", 2, 1},
        BadCase{"CsvTooLong",
                [](auto &) {
                    // At 1 Hz each row is one second, and the <= writes one row more than
                    // kMaxStripSeconds. The low rate keeps the text short.
                    std::string text = "# frequence=1\nI\n";
                    for (int i = 0; i <= static_cast<int>(kMaxStripSeconds); ++i)
                        text += "1\n";
                    return text;
                },
                ErrorCode::TooLong},
        BadCase{"AecgTruncated",
                [](auto &) {
                    return std::string("<?xml version=\"1.0\"?>\n<AnnotatedECG xmlns=\"urn:hl7-org:v3\">"
                                       "<component><series>");
                },
                ErrorCode::Truncated},
        BadCase{"AecgNoTime",
                [](auto &) {
                    // The lead has a scale and digits, but no sequence gives the time step, so
                    // there is no rate.
                    return std::string(
                        "<AnnotatedECG><component><series><component><sequenceSet><component>"
                        "<sequence><code code=\"MDC_ECG_LEAD_I\"/><value><scale value=\"1\" unit=\"uV\"/>"
                        "<digits>1 2 3</digits></value></sequence></component></sequenceSet>"
                        "</component></series></component></AnnotatedECG>");
                },
                ErrorCode::ZeroRate},
        BadCase{"AecgLeadWithoutDigits",
                [](auto &) {
                    const std::string lead = "<component><sequence><code code=\"MDC_ECG_LEAD_";
                    const std::string value = "\"/><value><scale value=\"1\" unit=\"uV\"/><digits>";
                    return "<AnnotatedECG><component><series><component><sequenceSet>"
                           "<component><sequence><code code=\"TIME_RELATIVE\"/><value>"
                           "<increment value=\"0.002\" unit=\"s\"/></value></sequence></component>" +
                           lead + "I" + value + "1 2 3</digits></value></sequence></component>" +
                           lead + "V2" + value + "</digits></value></sequence></component>" +
                           "</sequenceSet></component></series></component></AnnotatedECG>";
                },
                ErrorCode::EmptyLead, "V2"},
        BadCase{"AecgTextInDigits",
                [](auto &) {
                    // The increment is given in ms here and is the same step as the 0.002 s above.
                    // The error names the lead in its detail and has no line or column, unlike the
                    // CSV cases.
                    return std::string(
                        "<AnnotatedECG><component><series><component><sequenceSet>"
                        "<component><sequence><code code=\"TIME_RELATIVE\"/><value>"
                        "<increment value=\"2\" unit=\"ms\"/></value></sequence></component>"
                        "<component><sequence><code code=\"MDC_ECG_LEAD_III\"/><value><scale value=\"1\" "
                        "unit=\"uV\"/><digits>1 2 x3</digits></value></sequence></component>"
                        "</sequenceSet></component></series></component></AnnotatedECG>");
                },
                ErrorCode::TextInSample, "III"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BadInputFiles, MissingFileAndFolder)
{
    ScratchDir dir;
    for (const auto &path : {dir.file("absent.dcm"), dir.file("")}) {
        const ReadResult result = ReadRecording(path);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error->code, ErrorCode::CannotOpen);
        EXPECT_FALSE(result.error->detail.empty());
    }
}

// A file above the limit is refused from its size, before it is read: made
// sparse, it costs neither disk nor time.
TEST(BadInputFiles, LargeCsvRefusedFromItsSize)
{
    ScratchDir dir;
    std::string head = "# frequence=500\nI,II\n";
    // At least 8192 bytes of good CSV come first, so the zeros added by resize_file start only
    // after them.
    while (head.size() < 8192)
        head += "1,2\n";
    const auto path = dir.write("big.csv", head);
    std::filesystem::resize_file(path, kMaxWholeFileBytes + 1);
    const ReadResult result = ReadRecording(path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->code, ErrorCode::TooLarge);
    EXPECT_EQ(result.error->detail, "64");
}

// A 1 GB Holter export in EDF: read for its first kMaxStripSeconds only, the
// rest reported as unread. The file is sparse; its header is true to its size.
TEST(BadInputFiles, HolterEdfReadInBoundedMemory)
{
    ScratchDir dir;
    const std::string made = MadeEdf(dir);
    // Measured from the made file, because a record holds the annotation signal as well as the 200
    // bytes of the lead.
    const auto recordBytes = static_cast<long long>((made.size() - kEdfHeader) / kEdfRecords);
    std::string edf = made.substr(0, kEdfHeader);
    // The number of whole records that fit in 1 GiB after the header. With at least 200 bytes a
    // record it is at most 5368705, which fits the 8-character field.
    const long long records = ((1LL << 30) - static_cast<long long>(kEdfHeader)) / recordBytes;
    std::string field = std::to_string(records);
    field.resize(8, ' ');
    edf.replace(236, 8, field);
    const auto path = dir.write("holter.edf", edf);
    // The size must agree exactly with the count put in the header, otherwise the reader could
    // answer HeaderMismatch, as it does for EdfRecordsMoreThanFile.
    std::filesystem::resize_file(path, kEdfHeader + records * recordBytes);
    const ReadResult result = ReadRecording(path);
    ASSERT_TRUE(result) << static_cast<int>(result.error->code);
    // The annotation signal has no unit and must not appear as a second lead.
    ASSERT_EQ(result.recording.strip.leads.size(), 1u);
    EXPECT_EQ(result.recording.strip.leads[0].samples.size(),
              static_cast<std::size_t>(kMaxStripSeconds * 100));
    // A record lasts one second, so the number of records is also the length in seconds.
    EXPECT_DOUBLE_EQ(result.recording.unreadSeconds,
                     static_cast<double>(records) - kMaxStripSeconds);
}

// The real file written again in each transfer syntax a waveform may use, and
// with explicit lengths: the same samples, the same points.
TEST(DicomEncodings, SameRecordingInEverySyntax)
{
    ScratchDir dir;
    const ReadResult original = ReadRecording(RealFile());
    ASSERT_TRUE(original);
    struct Syntax
    {
        E_TransferSyntax xfer;
        E_EncodingType lengths;
    };
    for (const Syntax syntax : {Syntax{EXS_LittleEndianImplicit, EET_UndefinedLength},
                                Syntax{EXS_BigEndianExplicit, EET_ExplicitLength},
                                Syntax{EXS_LittleEndianExplicit, EET_ExplicitLength},
                                Syntax{EXS_DeflatedLittleEndianExplicit, EET_UndefinedLength}}) {
        SCOPED_TRACE(static_cast<int>(syntax.xfer));
        DcmFileFormat file;
        // Loaded again for each syntax, so that every save starts from the real file and not from
        // the previous conversion.
        ASSERT_TRUE(file.loadFile(RealFile().c_str()).good());
        const auto path = dir.file("syntax.dcm");
        ASSERT_TRUE(file.saveFile(path.c_str(), syntax.xfer, syntax.lengths).good());
        const ReadResult again = ReadRecording(path);
        ASSERT_TRUE(again) << static_cast<int>(again.error->code) << " " << again.error->detail;
        // The loop below indexes 12 leads, so a different count has to stop the test.
        ASSERT_EQ(again.recording.strip.leads.size(), 12u);
        for (std::size_t l = 0; l < 12; ++l)
            EXPECT_EQ(again.recording.strip.leads[l].samples,
                      original.recording.strip.leads[l].samples);
        EXPECT_EQ(again.recording.machineFiducials.size(),
                  original.recording.machineFiducials.size());
        EXPECT_EQ(again.recording.machine.qtMs, 368);
    }
}

// One saturated lead is kept, its samples listed; the others read as usual.
TEST(BadInputFiles, OneSaturatedLeadKept)
{
    ScratchDir dir;
    const std::string bytes = ChangedDicom(dir, [](DcmDataset &d) {
        const Uint16 *data = nullptr;
        Group(d, 0).findAndGetUint16Array(DCM_WaveformData, data);
        // The pointer leads into the data set, whose element is replaced below, so the samples are
        // copied before they are changed.
        std::vector<Uint16> changed(data, data + 12 * 10000);
        // Samples are interleaved by channel: sample s of channel c is at s * 12 + c. Even samples
        // become 0x8000 (-32768) and odd ones 0x7FFF (32767).
        for (int s = 0; s < 10000; ++s)
            changed[s * 12 + 4] = s % 2 ? 0x7FFF : 0x8000; // aVL at both limits
        Group(d, 0).putAndInsertUint16Array(DCM_WaveformData, changed.data(), changed.size());
    });
    const ReadResult result = ReadDicom(bytes);
    ASSERT_TRUE(result);
    for (const Lead &lead : result.recording.strip.leads)
        EXPECT_EQ(lead.clippedSamples.size(), lead.name == "aVL" ? 10000u : 0u) << lead.name;
    // The saturated samples must keep their scaled values and not be blanked: at 1.25 a step,
    // sample 1 is 40958.75 and sample 0 is -40960.
    EXPECT_FLOAT_EQ(result.recording.strip.leads[4].samples[1], 32767 * 1.25f);
    EXPECT_FLOAT_EQ(result.recording.strip.leads[4].samples[0], -32768 * 1.25f);
}

} // namespace
