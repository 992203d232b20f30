#pragma once

// RFC 4180 reading and writing, one record at a time, so that a file of any
// length goes through in the memory of its longest record.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenar::tools {

struct CsvRecord
{
    // Only the first `count` entries are this record's; the rest are kept so
    // that their storage is reused by the next record.
    std::vector<std::string> fields;
    std::size_t count = 0;
    long long line = 0;        // physical line where the record starts, 1 = first line
    bool unterminated = false; // a quoted field ran to the end of the input
    bool endedWithCrLf = false;

    std::string_view field(std::size_t i) const { return fields[i]; }
};

// Reads records from a stream. Fields may be quoted ("a,b", "say ""hi""",
// line breaks inside quotes); after a closing quote the rest of the field is
// taken literally. Lines end with LF, CR LF or a lone CR. A UTF-8 byte order
// mark at the very start is skipped, and lines with nothing on them are
// skipped (they still count as lines).
class CsvReader
{
public:
    explicit CsvReader(std::istream &in, char delimiter = ',');

    // False at the end of the input.
    bool next(CsvRecord &record);

    bool hadByteOrderMark() const { return m_hadBom; }
    // True when reading stopped on an input error rather than at the end.
    bool failed() const { return m_in.bad(); }

private:
    bool fill();
    int peek();
    void advance() { ++m_pos; }
    std::string &startField(CsvRecord &record);

    std::istream &m_in;
    char m_delimiter;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_started = false;
    bool m_hadBom = false;
    long long m_line = 1;
};

// Appends one field to a line, quoted when it holds the delimiter, a quote,
// CR or LF (quotes doubled).
void AppendCsvField(std::string &line, std::string_view field, char delimiter = ',');

} // namespace tolvenar::tools
