/*
 * Splits a byte stream into CSV records and encodes single fields for output. Reading is layered:
 * next runs the quoting state machine on bytes from peek, which calls fill for another chunk when
 * the buffer is used up. m_pos and m_end delimit the unread bytes, and a byte is consumed only by
 * moving m_pos after it has been peeked. Record boundaries and chunk boundaries are therefore
 * independent.
 */
#include "tools/Csv.h"

#include <cstdio>

namespace tolvenar::tools {

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

CsvReader::CsvReader(std::istream &in, char delimiter)
    : m_in(in), m_delimiter(delimiter), m_buffer(kChunk)
{
}

bool CsvReader::fill()
{
    // The end is latched, so the stream is not read again. A short last chunk is still delivered;
    // the read after it gets 0 bytes and sets the latch.
    if (m_eof)
        return false;
    m_in.read(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    m_end = static_cast<std::size_t>(m_in.gcount());
    m_pos = 0;
    if (m_end == 0)
        m_eof = true;
    return m_end != 0;
}

int CsvReader::peek()
{
    if (m_pos == m_end && !fill())
        return EOF;
    // Without the unsigned cast a 0xFF byte could equal EOF, and the byte order mark test against
    // 0xEF could fail where char is signed.
    return static_cast<unsigned char>(m_buffer[m_pos]);
}

std::string &CsvReader::startField(CsvRecord &record)
{
    // Growing the vector may move its strings, so a field pointer obtained earlier must be
    // replaced by the one returned here.
    if (record.count == record.fields.size())
        record.fields.emplace_back();
    std::string &field = record.fields[record.count++];
    field.clear();
    return field;
}

bool CsvReader::next(CsvRecord &record)
{
    if (!m_started) {
        m_started = true;
        // The first chunk holds the whole mark unless the input is shorter.
        if (peek() == 0xEF && m_end - m_pos >= 3 && m_buffer[m_pos + 1] == '\xBB' &&
            m_buffer[m_pos + 2] == '\xBF') {
            m_pos += 3;
            m_hadBom = true;
        }
    }
    for (;;) {
        const int c = peek();
        if (c == EOF)
            return false;
        if (c != '\n' && c != '\r')
            break;
        // CR LF is consumed as a pair and counts as one line.
        advance();
        if (c == '\r' && peek() == '\n')
            advance();
        ++m_line;
    }

    record.count = 0;
    record.line = m_line;
    record.unterminated = false;
    record.endedWithCrLf = false;
    std::string *field = &startField(record);
    bool atFieldStart = true;
    bool quoted = false;
    for (;;) {
        const int c = peek();
        // Data without a final line break still forms a record; the following call returns false.
        if (c == EOF) {
            record.unterminated = quoted;
            return true;
        }
        advance();
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one quote, and a single one closes the quoted part:
                // "a""b"c is read as a"bc.
                if (peek() == '"') {
                    field->push_back('"');
                    advance();
                } else {
                    quoted = false;
                }
                continue;
            }
            // For CR LF the count is left to the LF, so the pair adds one line; both bytes stay in
            // the field.
            if (c == '\n' || (c == '\r' && peek() != '\n'))
                ++m_line;
            field->push_back(static_cast<char>(c));
            continue;
        }
        if (c == m_delimiter) {
            field = &startField(record);
            atFieldStart = true;
            continue;
        }
        if (c == '\n') {
            ++m_line;
            return true;
        }
        if (c == '\r') {
            if (peek() == '\n') {
                advance();
                record.endedWithCrLf = true;
            }
            ++m_line;
            return true;
        }
        if (c == '"' && atFieldStart) {
            quoted = true;
            atFieldStart = false;
            continue;
        }
        atFieldStart = false;
        field->push_back(static_cast<char>(c));
        // Plain characters up to the next special one in the buffered chunk.
        const std::size_t start = m_pos;
        // Stops at a quote too, but the main loop then adds it literally, because atFieldStart is
        // already false. A run cut by the end of the chunk resumes after the next peek.
        while (m_pos < m_end) {
            const char ch = m_buffer[m_pos];
            if (ch == m_delimiter || ch == '\n' || ch == '\r' || ch == '"')
                break;
            ++m_pos;
        }
        field->append(m_buffer.data() + start, m_pos - start);
    }
}

void AppendCsvField(std::string &line, std::string_view field, char delimiter)
{
    const char special[] = {delimiter, '"', '\r', '\n', '\0'};
    // The length of 4 leaves the final '\0' out of the search.
    if (field.find_first_of(std::string_view(special, 4)) == std::string_view::npos) {
        line.append(field);
        return;
    }
    line.push_back('"');
    for (const char ch : field) {
        if (ch == '"')
            line.push_back('"');
        line.push_back(ch);
    }
    line.push_back('"');
}

} // namespace tolvenar::tools
