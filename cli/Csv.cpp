// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Csv.h"

#include <cstdio>

namespace tolvenar::cli {

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

CsvReader::CsvReader(ByteSource &in, char delimiter)
    : m_in(in), m_delimiter(delimiter), m_buffer(kChunk)
{
}

bool CsvReader::fill()
{
    if (m_eof || m_failed)
        return false;
    m_base += m_end;
    m_pos = 0;
    m_end = 0;
    ++m_fills;
    const std::ptrdiff_t n = m_in.read(m_buffer.data(), m_buffer.size());
    if (n < 0)
        m_failed = true;
    else if (n == 0)
        m_eof = true;
    else
        m_end = static_cast<std::size_t>(n);
    return m_end != 0;
}

// Skips a byte order mark, which a pipe may deliver a byte at a time.
void CsvReader::startInput()
{
    m_started = true;
    while (m_end < 3 && !m_eof && !m_failed) {
        const std::ptrdiff_t n = m_in.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (n < 0)
            m_failed = true;
        else if (n == 0)
            m_eof = true;
        else
            m_end += static_cast<std::size_t>(n);
    }
    if (m_end >= 3 && m_buffer[0] == '\xEF' && m_buffer[1] == '\xBB' && m_buffer[2] == '\xBF') {
        m_pos = 3;
        m_hadBom = true;
    }
}

// False at the end of the input.
bool CsvReader::skipBlankLines()
{
    for (;;) {
        const int c = peek();
        if (c == EOF)
            return false;
        if (c != '\n' && c != '\r')
            return true;
        advance();
        if (c == '\r' && peek() == '\n')
            advance();
        ++m_line;
    }
}

std::string &CsvReader::startField(CsvRecord &record)
{
    if (record.count == record.fields.size())
        record.fields.emplace_back();
    std::string &field = record.fields[record.count++];
    field.clear();
    return field;
}

bool CsvReader::next(CsvRecord &record)
{
    if (m_stopped)
        return false;
    if (!m_started)
        startInput();
    if (!skipBlankLines())
        return false;
    record.count = 0;
    record.line = m_line;
    record.endedWithCrLf = false;
    record.problem = CsvProblem::None;
    record.quoteLine = 0;
    record.linesSwallowed = 0;
    record.quoteClosed = false;
    record.plainText = {};
    if (!readRecord(record))
        m_stopped = true;
    return true;
}

// Past the bound inside quotes: whether the field closes, read on without
// keeping it, no further than kQuoteLookAhead bytes.
bool CsvReader::quoteCloses()
{
    for (std::size_t seen = 0; seen < kQuoteLookAhead; ++seen) {
        const int c = peek();
        if (c == EOF)
            return false;
        advance();
        if (c != '"')
            continue;
        if (peek() != '"')
            return true;
        advance();
        ++seen;
    }
    return false;
}

// Reads one record from its first byte; false when reading must stop.
bool CsvReader::readRecord(CsvRecord &record)
{
    const std::size_t start = offset();
    const std::size_t first = m_pos;
    const unsigned long long fills = m_fills;
    bool quoteSeen = false;
    // At the line end at `last`: the bytes before it, if still in the buffer.
    const auto keepPlainText = [&](std::size_t last) {
        if (!quoteSeen && m_fills == fills)
            record.plainText = std::string_view(m_buffer.data() + first, last - first);
    };
    std::string *field = &startField(record);
    bool atFieldStart = true;
    bool quoted = false;
    long long lastTextLine = m_line; // of the last byte in quotes that is not a line end
    for (;;) {
        if (offset() - start > kMaxRecordBytes) {
            record.problem = CsvProblem::TooLong;
            if (quoted) {
                record.linesSwallowed = m_line - record.quoteLine;
                record.quoteClosed = quoteCloses();
            } else {
                record.quoteLine = 0; // a quote closed before the bound is no matter
            }
            return false;
        }
        const int c = peek();
        if (c == EOF) {
            if (m_failed) {
                record.problem = CsvProblem::ReadError;
                return false;
            }
            if (quoted) {
                record.problem = CsvProblem::UnterminatedQuote;
                record.linesSwallowed = lastTextLine - record.quoteLine;
            }
            return true;
        }
        advance();
        if (quoted) {
            if (c == '"') {
                if (peek() == '"') {
                    field->push_back('"');
                    advance();
                } else {
                    quoted = false;
                }
                continue;
            }
            if (c == '\n' || (c == '\r' && peek() != '\n'))
                ++m_line;
            else if (c != '\r')
                lastTextLine = m_line;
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
            keepPlainText(m_pos - 1);
            return true;
        }
        if (c == '\r') {
            const std::size_t last = m_pos - 1;
            if (peek() == '\n') {
                advance();
                record.endedWithCrLf = true;
            }
            ++m_line;
            keepPlainText(last);
            return true;
        }
        quoteSeen = quoteSeen || c == '"';
        if (c == '"' && atFieldStart) {
            quoted = true;
            atFieldStart = false;
            record.quoteLine = m_line;
            lastTextLine = m_line;
            continue;
        }
        atFieldStart = false;
        // This character, still in the buffer, and the plain ones after it up
        // to the next special one in the buffered chunk, no further than one
        // byte past the bound, appended at once.
        const std::size_t allowed = kMaxRecordBytes + 1 - (offset() - start);
        const std::size_t stop = m_end - m_pos > allowed ? m_pos + allowed : m_end;
        const std::size_t from = m_pos - 1;
        while (m_pos < stop) {
            const char ch = m_buffer[m_pos];
            if (ch == m_delimiter || ch == '\n' || ch == '\r' || ch == '"')
                break;
            ++m_pos;
        }
        field->append(m_buffer.data() + from, m_pos - from);
    }
}

void AppendCsvField(std::string &line, std::string_view field, char delimiter)
{
    if (!NeedsCsvQuotes(field, delimiter)) {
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

} // namespace tolvenar::cli
