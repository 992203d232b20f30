// The CSV reader and writer of the calculator on their own: the record
// boundaries, quotes and line numbers that the batch relies on.

#include "tools/Csv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvenar::tools::AppendCsvField;
using tolvenar::tools::CsvReader;
using tolvenar::tools::CsvRecord;

// Checks the CSV reader and writer against literal texts. ReadAll() drains a CsvReader over an
// in-memory stream into Parsed values, which the equality and PrintTo() overloads let GoogleTest
// compare and show. A table of texts runs through one parameterised test, separate tests cover
// long fields and the mark and line-end flags, and what the writer produces is read back through
// ReadAll().
struct Parsed
{
    std::vector<std::string> fields;
    long long line;
    bool unterminated = false;
};

bool operator==(const Parsed &a, const Parsed &b)
{
    return a.fields == b.fields && a.line == b.line && a.unterminated == b.unterminated;
}

void PrintTo(const Parsed &p, std::ostream *os)
{
    *os << "line " << p.line << (p.unterminated ? " unterminated" : "") << " [";
    for (const auto &f : p.fields)
        *os << '<' << f << '>';
    *os << ']';
}

std::vector<Parsed> ReadAll(const std::string &text)
{
    std::istringstream in(text);
    CsvReader reader(in);
    CsvRecord record;
    std::vector<Parsed> records;
    while (reader.next(record)) {
        // One record object serves every next() call, and only its first `count` entries are taken
        // as the fields of the current record.
        records.push_back(
            {std::vector<std::string>(record.fields.begin(), record.fields.begin() + record.count),
             record.line, record.unterminated});
    }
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
    {"unterminated quote runs to the end", "a,\"b\nc", {{{"a", "b\nc"}, 1, true}}},
    {"nothing", "", {}},
};

// The prefix names this suite Texts/Reader, which keeps it apart from the plain Reader suite of
// the TEST cases below.
INSTANTIATE_TEST_SUITE_P(Texts, Reader, ::testing::ValuesIn(kReaderCases));

TEST(Reader, RecordsLongerThanOneBufferChunk)
{
    // Used once quoted and once bare, so both kinds of field have to survive 200,000 characters.
    const std::string longField(200000, 'x');
    const auto records = ReadAll("\"" + longField + "\"," + longField + "\nend\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].fields, (std::vector<std::string>{longField, longField}));
    EXPECT_EQ(records[1].fields, std::vector<std::string>{"end"});
}

TEST(Reader, ReportsMarkAndLineEnds)
{
    // The literal is split because a hex escape takes every hex digit after it: an "a" directly
    // behind \xBF would become part of the escape.
    std::istringstream in("\xEF\xBB\xBF"
                          "a\r\nb\n");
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
    // A comma, a quote, LF or CR forces quotes; spaces and an empty field do not.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},   {"", ""},
        {"0,93", "\"0,93\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a\nb", "\"a\nb\""}, {"a\rb", "\"a\rb\""},
        {" x ", " x "},
    };
    // The second field added for reading back matters for the empty text: alone it would give a
    // blank line, which the reader skips, and at(0) would throw.
    for (const auto &[field, written] : cases) {
        std::string line;
        AppendCsvField(line, field);
        EXPECT_EQ(line, written) << field;
        // What is written reads back as the same field.
        EXPECT_EQ(ReadAll(line + ",end\n").at(0).fields.at(0), field) << field;
    }
}

} // namespace
