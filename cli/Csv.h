// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// RFC 4180 reading and writing, one record at a time, so that a file of any
// length goes through in bounded memory: a record holds at most
// kMaxRecordBytes bytes.

#include "cli/Io.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenar::cli {

// The longest record read, in bytes of the file (quotes and delimiters
// included, the line end not): far beyond any real row, small enough that
// a file without line breaks or with an unclosed quote cannot exhaust memory.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{64} * 1024;

// How far past the bound a quoted field is followed to see whether it closes.
inline constexpr std::size_t kQuoteLookAhead = 64 * kMaxRecordBytes;

enum class CsvProblem
{
    None,
    UnterminatedQuote, // a quoted field ran to the end of the input
    TooLong,           // more than kMaxRecordBytes; reading stops
    ReadError,         // the input failed before the record's end; reading stops
};

struct CsvRecord
{
    // Only the first `count` entries are this record's; the rest are kept so
    // that their storage is reused by the next record.
    std::vector<std::string> fields;
    std::size_t count = 0;
    long long line = 0; // physical line where the record starts, 1 = first line
    bool endedWithCrLf = false;
    CsvProblem problem = CsvProblem::None;
    // For a problem met inside a quoted field: the line of its opening quote
    // and how many lines after that one the field took in.
    long long quoteLine = 0;
    long long linesSwallowed = 0;
    // For a record too long inside a quoted field: whether the quote closes
    // further on (within kQuoteLookAhead bytes), so that it is not called
    // unclosed.
    bool quoteClosed = false;
    // The record's bytes as read, its line end left out, when they hold no
    // quote: then they are the fields joined by the delimiter, as a writer
    // puts them back. Empty otherwise, and valid until the next record.
    std::string_view plainText;

    std::string_view field(std::size_t i) const { return fields[i]; }
};

// Reads records from a source. Fields may be quoted ("a,b", "say ""hi""",
// line breaks inside quotes); after a closing quote the rest of the field is
// taken literally. Lines end with LF, CR LF or a lone CR. A UTF-8 byte order
// mark at the very start is skipped, and lines with nothing on them are
// skipped (they still count as lines).
class CsvReader
{
public:
    explicit CsvReader(ByteSource &in, char delimiter = ',');

    // False at the end of the input, after a read error between records, and
    // after a record whose problem stops reading.
    bool next(CsvRecord &record);

    bool hadByteOrderMark() const { return m_hadBom; }
    // True when reading stopped on an input error rather than at the end.
    bool failed() const { return m_failed; }
    int error() const { return m_in.error(); }

private:
    bool fill();
    void startInput();
    bool skipBlankLines();
    bool readRecord(CsvRecord &record);
    bool quoteCloses();
    int peek()
    {
        if (m_pos == m_end && !fill())
            return EOF;
        return static_cast<unsigned char>(m_buffer[m_pos]);
    }
    void advance() { ++m_pos; }
    std::size_t offset() const { return m_base + m_pos; }
    std::string &startField(CsvRecord &record);

    ByteSource &m_in;
    char m_delimiter;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::size_t m_base = 0; // input offset of m_buffer[0]
    bool m_eof = false;
    bool m_failed = false;
    bool m_started = false;
    bool m_stopped = false;
    bool m_hadBom = false;
    long long m_line = 1;
    unsigned long long m_fills = 0; // chunks read: a record's bytes stay in one
};

// Whether a field must be quoted: it holds the delimiter, a quote, CR or LF.
inline bool NeedsCsvQuotes(std::string_view field, char delimiter)
{
    // A plain loop: the fields are short, and one pass beats a search per
    // special character.
    for (const char ch : field) {
        if (ch == delimiter || ch == '"' || ch == '\r' || ch == '\n')
            return true;
    }
    return false;
}

// Appends one field to a line, quoted when NeedsCsvQuotes (quotes doubled).
void AppendCsvField(std::string &line, std::string_view field, char delimiter = ',');

} // namespace tolvenar::cli
