// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV reader and writer of the calculator on their own: the record
// boundaries, quotes and line numbers that the batch relies on.

#include "cli/Csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvenar::cli::AppendCsvField;
using tolvenar::cli::ByteSource;
using tolvenar::cli::CsvProblem;
using tolvenar::cli::CsvReader;
using tolvenar::cli::CsvRecord;
using tolvenar::cli::kMaxRecordBytes;

// Hands out a text a few bytes at a time, as a pipe may, and fails with EIO
// once `failAt` bytes are out.
class PieceSource final : public ByteSource
{
public:
    PieceSource(std::string text, std::size_t piece, std::size_t failAt = std::string::npos)
        : m_text(std::move(text)), m_piece(piece), m_failAt(failAt)
    {
    }
    // Follows the usual read contract: the count of bytes handed out, 0 at the end of the text, or
    // -1 with the error code left in m_error.
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        // Tested before the end of the text, so a failAt equal to the text's length gives an error
        // in place of a normal end. ReadErrors relies on this.
        if (m_pos == m_failAt) {
            m_error = EIO;
            return -1;
        }
        // Capping n by both remainders keeps m_pos from passing either the text's end or m_failAt,
        // so neither unsigned subtraction can wrap and the equality test above cannot be jumped
        // over. With piece 3 and failAt 4, the reads give 3 bytes, then 1, then the error.
        const std::size_t n = std::min({size, m_piece, m_text.size() - m_pos, m_failAt - m_pos});
        m_text.copy(buffer, n, m_pos);
        m_pos += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string m_text;
    std::size_t m_piece;
    // The default npos is never reached by m_pos, so such a source ends normally.
    std::size_t m_failAt;
    std::size_t m_pos = 0;
};

// An owning copy of one CsvRecord, which can be kept after the reader has moved on and written as
// a literal in the expectations.
struct Parsed
{
    std::vector<std::string> fields;
    long long line;
    CsvProblem problem = CsvProblem::None;
    // Line where the quote left open began, which can be later than `line` when an earlier field
    // of the record spans lines.
    long long quoteLine = 0;
    // Counts the lines taken in after quoteLine, not the line breaks: a final line break with
    // nothing after it adds none.
    long long linesSwallowed = 0;
};

// The quote details count only when a problem is expected, so the cases for sound records can
// leave them out.
bool operator==(const Parsed &a, const Parsed &b)
{
    return a.fields == b.fields && a.line == b.line && a.problem == b.problem &&
           (a.problem == CsvProblem::None ||
            (a.quoteLine == b.quoteLine && a.linesSwallowed == b.linesSwallowed));
}

// GoogleTest calls this to show a mismatch. Fields are cut to 20 bytes because some tests use
// records as long as the bound.
void PrintTo(const Parsed &p, std::ostream *os)
{
    *os << "line " << p.line << " problem " << static_cast<int>(p.problem) << " quote line "
        << p.quoteLine << " swallowed " << p.linesSwallowed << " [";
    for (const auto &f : p.fields)
        *os << '<' << f.substr(0, 20) << (f.size() > 20 ? "...>" : ">");
    *os << ']';
}

// Reads until next() returns false, which happens at the end of the input and also after a read
// error; a caller who must tell them apart needs the reader itself.
std::vector<Parsed> ReadAll(ByteSource &source)
{
    CsvReader reader(source);
    CsvRecord record;
    std::vector<Parsed> records;
    while (reader.next(record)) {
        // The record as read, when given, is its fields joined: the batch
        // echoes it in their place.
        if (!record.plainText.empty()) {
            std::string joined;
            for (std::size_t i = 0; i < record.count; ++i)
                joined += (i ? "," : "") + record.fields[i];
            EXPECT_EQ(record.plainText, joined) << "record of line " << record.line;
        }
        // The same record is refilled on each turn, so its values are copied here. Only the first
        // `count` entries of `fields` belong to the record.
        records.push_back(
            {std::vector<std::string>(record.fields.begin(), record.fields.begin() + record.count),
             record.line, record.problem, record.quoteLine, record.linesSwallowed});
    }
    return records;
}

std::vector<Parsed> ReadAll(const std::string &text)
{
    // One byte at a time and in large reads must give the same records.
    PieceSource whole(text, std::size_t{1} << 20);
    // Single-byte reads split CR LF pairs, doubled quotes and the byte order mark between two
    // calls, where a reader has to carry its state over.
    PieceSource bytes(text, 1);
    std::vector<Parsed> records = ReadAll(whole);
    EXPECT_EQ(ReadAll(bytes), records) << "read a byte at a time";
    return records;
}

struct ReaderCase
{
    const char *why;
    std::string text;
    std::vector<Parsed> records;
};

void PrintTo(const ReaderCase &c, std::ostream *os)
{
    *os << c.why;
}

class Reader : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(Reader, Records)
{
    EXPECT_EQ(ReadAll(GetParam().text), GetParam().records);
}

const ReaderCase kReaderCases[] = {
    {"plain, no final line end", "a,b\nc,d", {{{"a", "b"}, 1}, {{"c", "d"}, 2}}},
    {"empty fields", ",x,\n", {{{"", "x", ""}, 1}}},
    {"CR LF and lone CR", "a\r\nb\rc\n", {{{"a"}, 1}, {{"b"}, 2}, {{"c"}, 3}}},
    {"blank lines skipped but counted", "\na\n\r\n\nb\n\n", {{{"a"}, 2}, {{"b"}, 5}}},
    {"quoted delimiter and doubled quotes",
     "\"a,b\",\"say \"\"hi\"\"\",\"\"\n",
     {{{"a,b", "say \"hi\"", ""}, 1}}},
    {"line breaks inside quotes move the line count",
     "\"1\r\n2\n3\",x\nnext\n",
     {{{"1\r\n2\n3", "x"}, 1}, {{"next"}, 4}}},
    {"quote inside an unquoted field is text", "ab\"c,d\n", {{{"ab\"c", "d"}, 1}}},
    {"text after a closing quote is kept", "\"ab\"c,d\n", {{{"abc", "d"}, 1}}},
    {"byte order mark skipped", "\xEF\xBB\xBFsexe\n", {{{"sexe"}, 1}}},
    {"unterminated quote on the last line",
     "a,\"b c",
     {{{"a", "b c"}, 1, CsvProblem::UnterminatedQuote, 1, 0}}},
    {"unterminated quote takes in the lines after it",
     "x\na,\"b\nc\n\nd\n",
     {{{"x"}, 1}, {{"a", "b\nc\n\nd\n"}, 2, CsvProblem::UnterminatedQuote, 2, 3}}},
    {"quote opened on a later line of the record",
     "\"1\n2\",\"3\n4",
     {{{"1\n2", "3\n4"}, 1, CsvProblem::UnterminatedQuote, 2, 1}}},
    {"nothing", "", {}},
};

// These run as the suite Texts/Reader, apart from the plain Reader tests below.
INSTANTIATE_TEST_SUITE_P(Texts, Reader, ::testing::ValuesIn(kReaderCases));

TEST(Reader, RecordsUpToTheBoundAcrossBufferChunks)
{
    // Two fields and a delimiter filling the bound exactly, quotes included.
    const std::string quoted(kMaxRecordBytes / 2 - 2, 'x');
    // The 3 bytes are the two quotes and the comma. For a bound of 100, the fields would be 48 and
    // 49 bytes, 100 in all; the line break is not counted.
    const std::string plain(kMaxRecordBytes - quoted.size() - 3, 'y');
    const auto records = ReadAll("\"" + quoted + "\"," + plain + "\nend\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{quoted, plain}));
    EXPECT_EQ(records[1].fields, std::vector<std::string>{"end"});
}

TEST(Reader, GivesTheRecordAsReadWhenItHoldsNoQuote)
{
    PieceSource source("a,b\r\nc\rd,,e\nab\"c,d\n\"q\",x\nlast,row\n", std::size_t{1} << 20);
    CsvReader reader(source);
    CsvRecord record;
    std::vector<std::string> texts;
    while (reader.next(record))
        texts.emplace_back(record.plainText);
    // Line ends are left out of the text. A quote anywhere, even a literal one as in the fourth
    // record, leaves it empty.
    EXPECT_EQ(texts, (std::vector<std::string>{"a,b", "c", "d,,e", "", "", "last,row"}));
}

TEST(Reader, StopsPastTheBound)
{
    struct Case
    {
        const char *why;
        std::string text;
        Parsed last;
    };
    const std::string over(kMaxRecordBytes + 1, 'z');
    // One opening quote that is never closed, so all the lines after it belong to the same record.
    std::string manyLines = "\"";
    for (int i = 0; i < 40000; ++i)
        manyLines += "1,2\n";
    // In the last case each line is 4 bytes, so after the opening quote the 16384th line break is
    // byte 65537 of the record. That figure depends on where the reader gives up and must change
    // with the bound.
    const Case cases[] = {
        {"one byte too many", "a\n" + over + "\nb\n", {{}, 2, CsvProblem::TooLong}},
        {"no line break at all",
         std::string(3 * kMaxRecordBytes, '\0'),
         {{}, 1, CsvProblem::TooLong}},
        {"empty fields",
         "a\n" + std::string(kMaxRecordBytes + 1, ','),
         {{}, 2, CsvProblem::TooLong}},
        {"stray quote", "h\n" + manyLines, {{}, 2, CsvProblem::TooLong, 2, 16384}},
    };
    for (const Case &c : cases) {
        const std::vector<Parsed> records = ReadAll(c.text);
        ASSERT_FALSE(records.empty()) << c.why;
        Parsed last = records.back();
        last.fields.clear(); // what was read of it is not kept whole
        EXPECT_EQ(last, c.last) << c.why;
        EXPECT_EQ(records.size(), c.last.line == 1 ? 1u : 2u) << c.why << ": reading goes on";
    }
}

TEST(Reader, ReadErrors)
{
    // Between two records: the first is whole, then reading stops.
    PieceSource betweenRecords("a,b\nc,d\n", 3, 4);
    CsvReader reader(betweenRecords);
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.problem, CsvProblem::None);
    EXPECT_FALSE(reader.next(record));
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.error(), EIO);

    // In the middle of a record, even one that would end there without a
    // line break: it is reported, never given as whole.
    for (std::size_t failAt : {6u, 7u}) {
        // At 6 the error comes after \"c,\"; at 7 the whole text is out and only the error tells
        // the record from a complete last line.
        PieceSource midRecord("a,b\nc,d", 2, failAt);
        const std::vector<Parsed> records = ReadAll(midRecord);
        ASSERT_EQ(records.size(), 2u) << failAt;
        EXPECT_EQ(records[1].problem, CsvProblem::ReadError) << failAt;
        EXPECT_EQ(records[1].line, 2) << failAt;
    }
}

TEST(Reader, ReportsMarkAndLineEnds)
{
    // The literal is split because a hex escape takes in every hex digit after it: the \"a\" would
    // otherwise become part of \\xBF.
    PieceSource in("\xEF\xBB\xBF"
                   "a\r\nb\n",
                   1);
    CsvReader reader(in);
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    EXPECT_TRUE(reader.hadByteOrderMark());
    EXPECT_TRUE(record.endedWithCrLf);
    ASSERT_TRUE(reader.next(record));
    EXPECT_FALSE(record.endedWithCrLf);
    EXPECT_FALSE(reader.next(record));
}

TEST(Writer, QuotesOnlyWhenNeeded)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},   {"", ""},
        {"0,93", "\"0,93\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a\nb", "\"a\nb\""}, {"a\rb", "\"a\rb\""},
        {" x ", " x "},
    };
    for (const auto &[field, written] : cases) {
        std::string line;
        AppendCsvField(line, field);
        EXPECT_EQ(line, written) << field;
        // What is written reads back as the same field.
        EXPECT_EQ(ReadAll(line + ",end\n").at(0).fields.at(0), field) << field;
    }
}

} // namespace
