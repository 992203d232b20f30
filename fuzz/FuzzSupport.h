// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fuzz targets share: in-memory sources and sinks, and a check that
// stops the run with a message when a promise of the calculator is broken.

#include "cli/Io.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tolvenar::fuzz {

// Stops the run: libFuzzer keeps the input that led here.
[[noreturn]] inline void Broken(const char *promise, std::string_view detail = {})
{
    std::fprintf(stderr, "broken promise: %s\n%.*s\n", promise, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

inline void Check(bool kept, const char *promise, std::string_view detail = {})
{
    if (!kept)
        Broken(promise, detail);
}

// Hands out a text in pieces of a chosen size, as a pipe may.
class MemorySource final : public cli::ByteSource
{
public:
    MemorySource(std::string_view text, std::size_t piece) : m_text(text), m_piece(piece) {}
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        const std::size_t n = std::min({size, m_piece, m_text.size() - m_pos});
        std::copy_n(m_text.data() + m_pos, n, buffer);
        m_pos += n;
        return static_cast<std::ptrdiff_t>(n);
    }

private:
    std::string_view m_text;
    std::size_t m_piece;
    std::size_t m_pos = 0;
};

class StringSink final : public cli::ByteSink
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

// True when a diagnostic text is made of whole lines with no control
// character but their line ends: no value can forge or cut a line.
inline bool CleanLines(std::string_view text)
{
    if (!text.empty() && text.back() != '\n')
        return false;
    return std::none_of(text.begin(), text.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return ch != '\n' && (byte < 0x20 || byte == 0x7F);
    });
}

} // namespace tolvenar::fuzz
