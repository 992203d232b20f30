// SPDX-License-Identifier: GPL-3.0-or-later
// The batch against inputs meant to break it: every case states the records
// written, the diagnostics and the exit status. The input comes from a
// reader that can fail part way, the output can go to /dev/full.

#include "cli/Batch.h"
#include "cli/Csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tolvenar::cli;
using namespace std::string_literals;

// Runs RunBatch on inputs chosen to break it and checks what comes out. A FailingSource serves the
// input and can fail at a chosen byte, while StringSinks collect the diagnostics and the output.
// Each HostileCase is checked by its exit status and its exact diagnostics, then by its rows,
// which are read back from the written text with CsvReader and cut down to a few columns. A second
// test gives one input to the batch under three delimiters, with an Analyser, and compares the
// records field by field.
class FailingSource final : public ByteSource
{
public:
    // failAt is a byte offset in text. kNoFailure is never reached, because m_pos stops at the
    // length of the text.
    FailingSource(std::string text, std::size_t failAt) : m_text(std::move(text)), m_failAt(failAt)
    {
    }
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        // Equality is enough, as the min below never lets m_pos pass m_failAt. The check comes
        // first, so a failure placed at the very end of the text is an error and not the end of
        // the input, which is a return of 0.
        if (m_pos == m_failAt) {
            m_error = EIO;
            return -1;
        }
        // A read gives at most 4096 bytes even when the buffer is larger, so long inputs arrive in
        // pieces: the case of 200000 bytes takes at least 49 reads.
        const std::size_t n =
            std::min({size, std::size_t{4096}, m_text.size() - m_pos, m_failAt - m_pos});
        m_text.copy(buffer, n, m_pos);
        m_pos += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string m_text;
    std::size_t m_failAt;
    std::size_t m_pos = 0;
};

class StringSink final : public ByteSink
{
public:
    std::string text;
    bool write(std::string_view bytes) override
    {
        text += bytes;
        return true;
    }
    bool flush() override { return true; }
};

constexpr std::size_t kNoFailure = std::string::npos;
// 29 bytes with its line break. The row "M,75,420,380" takes 13 with its own, and the failAt
// offsets in the table are built from these lengths.
const std::string kHeader = "sexe,frequence,qt_max,qt_min\n";

struct HostileCase
{
    const char *why;
    std::string input;
    // Counted from the start of the input, header included. With kHeader.size() + 24 the batch
    // receives the first row and then "M,75,380,10", which looks like a whole record but must not
    // be computed. With + 13 the failure falls exactly between two records.
    std::size_t failAt = kNoFailure;
    BatchOptions options{'.', ',', nullptr};
    bool toDevFull = false;
    // 0 when every record is computed, 1 when some are refused but reading goes on to the end, 2
    // when the header is refused, lines are lost or the reading or writing breaks off.
    int status;
    std::string diagnostics;
    // Each row after the header: its input fields, then EditDISPERSION,
    // EDITBAZETT and erreur, joined by '|'.
    std::vector<std::string> rows;
    // Searched in the raw output, because the rows above are rebuilt from parsed fields and no
    // longer show the delimiter.
    std::string outputHas; // a piece the output must hold
};

// GoogleTest finds this function through the type's namespace and prints the reason of a failing
// case instead of the bytes of the struct.
void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.why;
}

// Makes the 20000 rows that push a record past the 65536-byte bound. The line with the stray quote
// takes 14 bytes and 5040 rows of 13 bring the record to 65534, so the bound falls in the 5041st
// row, the count given in the diagnostic.
std::string Repeat(const std::string &piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

const std::string kUnknownSex = "' inconnu (Masculin, F\u00e9minin, M, F ou H)";

// Fields follow the order of HostileCase. In the usual row "M|75|420|380|40|469|", 40 is 420 - 380
// and 469 is Bazett's 420 / sqrt(60 / 75) = 469.57 without its decimals; nothing follows the last
// bar because erreur is empty. A refused row keeps its input fields, has no results and repeats
// its diagnostic without the line number. Line numbers count physical lines, so a quoted line
// break moves the next record on by one more.
const HostileCase kCases[] = {
    {"read error in the middle of a record",
     kHeader + "M,75,420,380\nM,75,380,100",
     kHeader.size() + 24,
     {'.', ',', nullptr},
     false,
     2,
     "ligne 3 : lecture interrompue de l'entr\u00e9e avant la fin de la ligne : erreur "
     "d'entr\u00e9e-sortie\n",
     {"M|75|420|380|40|469|"},
     ""},
    {"read error between records",
     kHeader + "M,75,420,380\nM,75,380,100\n",
     kHeader.size() + 13,
     {'.', ',', nullptr},
     false,
     2,
     "lecture interrompue de l'entr\u00e9e : erreur d'entr\u00e9e-sortie\n",
     {"M|75|420|380|40|469|"},
     ""},
    {"stray quote runs to the end of the input",
     kHeader + "M,\"75,420,380\nM,75,420,380\nF,75,420,380\n",
     kNoFailure,
     {'.', ',', nullptr},
     false,
     2,
     "ligne 2 : guillemet non ferm\u00e9 : 2 lignes absorb\u00e9es jusqu'\u00e0 la fin de "
     "l'entr\u00e9e\n",
     {"M|75,420,380\nM,75,420,380\nF,75,420,380\n|||||guillemet non ferm\u00e9 : 2 lignes "
      "absorb\u00e9es jusqu'\u00e0 la fin de l'entr\u00e9e"},
     ""},
    {"stray quote on the last line only",
     kHeader + "M,75,420,380\nF,75,420,\"380",
     kNoFailure,
     {'.', ',', nullptr},
     false,
     1,
     "ligne 3 : guillemet non ferm\u00e9\n",
     {"M|75|420|380|40|469|", "F|75|420|380|||guillemet non ferm\u00e9"},
     ""},
    {"stray quote past the bound",
     kHeader + "M,75,420,380\nM,75,\"420,380\n" + Repeat("M,75,420,380\n", 20000),
     kNoFailure,
     {'.', ',', nullptr},
     false,
     2,
     "ligne 3 : guillemet non ferm\u00e9 : enregistrement de plus de 65536 octets, lecture "
     "arr\u00eat\u00e9e apr\u00e8s 5041 lignes absorb\u00e9es\n",
     {"M|75|420|380|40|469|"},
     ""},
    {"no line break at all",
     std::string(200000, '\0'),
     kNoFailure,
     {'.', ',', nullptr},
     false,
     2,
     "ligne 1 : en-t\u00eate incorrect : enregistrement de plus de 65536 octets, lecture "
     "arr\u00eat\u00e9e\n",
     {},
     ""},
    {"a line of a million empty fields",
     kHeader + std::string(1 << 20, ',') + "\nM,75,420,380\n",
     kNoFailure,
     {'.', ',', nullptr},
     false,
     2,
     "ligne 2 : enregistrement de plus de 65536 octets, lecture arr\u00eat\u00e9e\n",
     {},
     ""},
    {"control characters in echoed values",
     kHeader + "\"M\nligne 9 : faux\",75,420,380\n" +
         "X\0Y,75,4\x1b"
         "20,380\n"s,
     kNoFailure,
     {'.', ',', nullptr},
     false,
     1,
     "ligne 2 : sexe : 'M\\nligne 9 : faux" + kUnknownSex + "\nligne 4 : sexe : 'X\\0Y" +
         kUnknownSex + " ; qt_max : '4\\x1B20' n'est pas une valeur enti\u00e8re correcte\n",
     {"M\nligne 9 : faux|75|420|380|||sexe : 'M\\nligne 9 : faux" + kUnknownSex,
      "X\0Y|75|4\x1b"
      "20|380|||sexe : 'X\\0Y"s +
          kUnknownSex + " ; qt_max : '4\\x1B20' n'est pas une valeur enti\u00e8re correcte"},
     ""},
    {"one field",
     kHeader + "M\n",
     kNoFailure,
     {'.', ',', nullptr},
     false,
     1,
     "ligne 2 : 1 champ au lieu de 4 ; frequence : valeur absente ; qt_max : valeur absente ; "
     "qt_min : valeur absente\n",
     {"M||||||1 champ au lieu de 4 ; frequence : valeur absente ; qt_max : valeur absente ; "
      "qt_min : valeur absente"},
     ""},
    {"semicolons read with the comma",
     "sexe;frequence;qt_max;qt_min\nM;75;420;380\n",
     kNoFailure,
     {',', ',', nullptr},
     false,
     2,
     "ligne 1 : en-t\u00eate incorrect : colonne sexe absente ; colonne frequence absente ; "
     "colonne qt_max absente ; colonne qt_min absente (s\u00e9parateur de champs diff\u00e9rent "
     "? essayez --delimiteur ';')\n",
     {},
     ""},
    {"semicolons with their option",
     "sexe;frequence;qt_max;qt_min\nM;75;420;380\n",
     kNoFailure,
     {',', ';', nullptr},
     false,
     0,
     "",
     {"M|75|420|380|40|469|"},
     ";452;0,93;446;"},
    {"tabs read with the semicolon",
     "sexe\tfrequence\tqt_max\tqt_min\nM\t75\t420\t380\n",
     kNoFailure,
     {',', ';', nullptr},
     false,
     2,
     "ligne 1 : en-t\u00eate incorrect : colonne sexe absente ; colonne frequence absente ; "
     "colonne qt_max absente ; colonne qt_min absente (s\u00e9parateur de champs diff\u00e9rent "
     "? essayez --delimiteur tab)\n",
     {},
     ""},
    {"tabs with their option",
     "sexe\tfrequence\tqt_max\tqt_min\nM\t75\t420\t380\n",
     kNoFailure,
     {',', '\t', nullptr},
     false,
     0,
     "",
     {"M|75|420|380|40|469|"},
     "\t452\t0,93\t446\t"},
    {"accented header",
     "Sexe,FR\u00c9QUENCE,QT_MAX,qt_min\nF,75,420,380\n",
     kNoFailure,
     {'.', ',', nullptr},
     false,
     0,
     "",
     {"F|75|420|380|40|469|"},
     ""},
    {"the same measures but QT min",
     kHeader + "M,75,420,380\nM,75,420,400\nM,75,420,380\n",
     kNoFailure,
     {'.', ',', nullptr},
     false,
     0,
     "",
     {"M|75|420|380|40|469|", "M|75|420|400|20|469|", "M|75|420|380|40|469|"},
     ""},
    {"output to a full disk",
     kHeader + "M,75,420,380\n",
     kNoFailure,
     {'.', ',', nullptr},
     true,
     2,
     "\u00e9criture impossible de la sortie : plus de place sur le p\u00e9riph\u00e9rique\n",
     {},
     ""},
};

class HostileInput : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HostileInput, RecordsMessagesStatus)
{
    const HostileCase &c = GetParam();
    FailingSource in(c.input, c.failAt);
    StringSink diagnostics;
    StringSink out;
    int status = -1;
    if (c.toDevFull) {
        // Opening /dev/full succeeds, but every write to it fails with ENOSPC, the error the
        // expected diagnostic words.
        const int fd = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(fd, 0);
        {
            // The inner block destroys the sink before its descriptor is closed.
            FdSink full(fd);
            status = RunBatch(in, full, diagnostics, c.options);
        }
        ::close(fd);
    } else {
        status = RunBatch(in, out, diagnostics, c.options);
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(diagnostics.text, c.diagnostics);
    if (c.toDevFull)
        return;

    std::istringstream written(out.text);
    StreamSource source(written);
    // Reading back with the same delimiter undoes the quoting, so a field that holds line breaks
    // is again one field of one record.
    CsvReader reader(source, c.options.delimiter);
    CsvRecord record;
    std::vector<std::string> rows;
    std::size_t width = 0;
    if (reader.next(record)) {
        // With 4 input columns the header has 45 fields: inputs at 0 to 3, results at 4 to 43 and
        // erreur at 44. EditDISPERSION is then at 5 and EDITBAZETT at 6.
        width = record.count - 41; // the input columns, then 40 results and erreur
        EXPECT_EQ(record.field(width + 1), "EditDISPERSION");
        EXPECT_EQ(record.field(width + 2), "EDITBAZETT");
        EXPECT_EQ(record.field(record.count - 1), "erreur");
    }
    while (reader.next(record)) {
        // Stops the test here, since the indexes below hold only for a row as wide as the header.
        ASSERT_EQ(record.count, width + 41) << "row " << rows.size() + 1;
        std::string row;
        for (std::size_t i = 0; i < width; ++i)
            row += std::string(record.field(i)) + "|";
        row += std::string(record.field(width + 1)) + "|" + std::string(record.field(width + 2)) +
               "|" + std::string(record.field(record.count - 1));
        rows.push_back(row);
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_NE(out.text.find(c.outputHas), std::string::npos) << out.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileInput, ::testing::ValuesIn(kCases));

// The analysis columns (written with commas by the analyser) follow the
// chosen delimiter like every other column: the same fields whichever it is.
TEST(AnalysedBatch, SameFieldsWithEveryDelimiter)
{
    const Analyser analyser(tolvenar::calc::DefaultQtcCriteriaSet(), ',');
    std::vector<std::vector<std::string>> first;
    for (const char delimiter : {',', ';', '\t'}) {
        std::string input = "sexe,frequence,qt_max,qt_min\nM,75,420,380\nF,120,480,400\nX,1,2,3\n"
                            "M,75,420,380\n";
        // The commas in this input are all separators, so the exchange changes no value.
        std::replace(input.begin(), input.end(), ',', delimiter);
        FailingSource in(input, kNoFailure);
        StringSink out;
        StringSink diagnostics;
        // The status is 1 because the row with sex X is refused while the other three are
        // computed. On the first pass the comma is both decimal mark and delimiter, so a decimal
        // result must be quoted to stay one field.
        EXPECT_EQ(RunBatch(in, out, diagnostics, {',', delimiter, &analyser}), 1);
        std::istringstream written(out.text);
        StreamSource source(written);
        CsvReader reader(source, delimiter);
        CsvRecord record;
        std::vector<std::vector<std::string>> records;
        // The same record object is filled by each call, so its first count fields are copied out
        // before the next one.
        while (reader.next(record))
            records.emplace_back(record.fields.begin(),
                                 record.fields.begin() + static_cast<long>(record.count));
        // The header and four rows; the refused row is written too.
        ASSERT_EQ(records.size(), 5u) << delimiter;
        EXPECT_GT(records[0].size(), 4u + 40u + 1u) << "analysis columns in the header";
        for (const auto &r : records)
            EXPECT_EQ(r.size(), records[0].size()) << delimiter;
        EXPECT_EQ(records[4], records[1]) << "a repeated row is the same row";
        // The comma pass sets the reference that the semicolon and tab passes must equal.
        if (first.empty())
            first = records;
        else
            EXPECT_EQ(records, first) << "delimiter " << int(delimiter);
    }
}

} // namespace
