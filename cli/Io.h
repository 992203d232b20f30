// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the calculator's bytes come from and go to: file descriptors for the
// program, streams and strings for the tests and benchmarks. Each keeps the
// system's error number of its first failure, so that messages can give the
// reason.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace tolvenar::cli {

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`: the count read, 0 at the end of the
    // input, -1 on an error (error() then tells which).
    virtual std::ptrdiff_t read(char *buffer, std::size_t size) = 0;
    int error() const { return m_error; }

protected:
    int m_error = 0;
};

class ByteSink
{
public:
    virtual ~ByteSink() = default;
    // False once a write has failed; later writes are dropped.
    virtual bool write(std::string_view bytes) = 0;
    virtual bool flush() = 0;
    int error() const { return m_error; }
    bool failed() const { return m_error != 0; }

protected:
    int m_error = 0;
};

// Reads a file descriptor it does not own.
class FdSource final : public ByteSource
{
public:
    explicit FdSource(int fd) : m_fd(fd) {}
    std::ptrdiff_t read(char *buffer, std::size_t size) override;

private:
    int m_fd;
};

// Writes a file descriptor it does not own through a buffer of its own, so
// that a million short lines make a few hundred system calls.
class FdSink final : public ByteSink
{
public:
    explicit FdSink(int fd, std::size_t bufferSize = std::size_t{1} << 18);
    ~FdSink() override;
    bool write(std::string_view bytes) override;
    bool flush() override;

private:
    int m_fd;
    std::string m_buffer;
    std::size_t m_capacity;
};

// Starts every line written through it with `prefix` (the program's name),
// as the messages of a single run are.
class PrefixedLines final : public ByteSink
{
public:
    PrefixedLines(ByteSink &sink, std::string prefix) : m_sink(sink), m_prefix(std::move(prefix)) {}
    bool write(std::string_view bytes) override;
    bool flush() override { return m_sink.flush(); }

private:
    ByteSink &m_sink;
    std::string m_prefix;
    bool m_lineStart = true;
};

class StreamSource final : public ByteSource
{
public:
    explicit StreamSource(std::istream &in) : m_in(in) {}
    std::ptrdiff_t read(char *buffer, std::size_t size) override;

private:
    std::istream &m_in;
};

class StreamSink final : public ByteSink
{
public:
    explicit StreamSink(std::ostream &out) : m_out(out) {}
    bool write(std::string_view bytes) override;
    bool flush() override;

private:
    std::ostream &m_out;
};

// The French wording of a system error number ("permission refusée"...).
std::string FrenchReason(int error);

// Decimal digits of a count (a line number...), without the locale.
std::string CountText(long long value);

} // namespace tolvenar::cli
