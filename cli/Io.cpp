// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Io.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace tolvenar::cli {

// Moves bytes to and from file descriptors and C++ streams, and words system error numbers in
// French. Failures show in the return value, and the descriptor and stream classes keep the error
// number; their sinks test it first and refuse further bytes. FdSink gathers bytes and sends them
// in flush, which its destructor also calls. A read interrupted by a signal is tried again, not
// reported.
std::ptrdiff_t FdSource::read(char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0)
            return n;
        if (errno != EINTR) {
            m_error = errno;
            return -1;
        }
    }
}

FdSink::FdSink(int fd, std::size_t bufferSize) : m_fd(fd), m_capacity(bufferSize)
{
    m_buffer.reserve(m_capacity);
}

// Sends what is still held, but cannot report a failure: a caller that needs to know must flush
// before.
FdSink::~FdSink()
{
    flush();
}

bool FdSink::write(std::string_view bytes)
{
    if (m_error != 0)
        return false;
    // Held bytes go out first, which keeps the order. With a capacity of 10, 8 held and 5
    // arriving, the 8 are sent and the 5 are kept.
    if (m_buffer.size() + bytes.size() > m_capacity && !flush())
        return false;
    // The buffer is empty here: anything held plus a piece this large exceeds the capacity and was
    // flushed above. So assign loses nothing.
    if (bytes.size() >= m_capacity) {
        m_buffer.assign(bytes);
        return flush();
    }
    m_buffer.append(bytes);
    return true;
}

namespace {

// The reader has gone (`| head -1`): end as the usual filters do, quietly by
// the signal itself, whatever its disposition was when the program started.
[[noreturn]] void EndOnClosedPipe()
{
    // Raising the signal ends the process only if it is neither ignored nor caught, hence the
    // default action, and not blocked, hence the unblocking below.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
    // Only if the signal did not end the process: the same status a shell shows for it, without
    // running destructors.
    std::_Exit(128 + SIGPIPE);
}

} // namespace

// `m_lineStart` lasts from call to call, so "a" then "b\n" get a single prefix. The prefix waits
// for the line's first byte, so none is left dangling after a final newline.
bool PrefixedLines::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (m_lineStart && !m_sink.write(m_prefix))
            return false;
        const auto newline = bytes.find('\n');
        const std::string_view piece =
            newline == std::string_view::npos ? bytes : bytes.substr(0, newline + 1);
        if (!m_sink.write(piece))
            return false;
        m_lineStart = newline != std::string_view::npos;
        bytes.remove_prefix(piece.size());
    }
    return true;
}

// write may take only part of the bytes, so the loop goes on from `done`. After an error the
// unsent rest is dropped with the buffer, and `m_error` makes later calls fail.
bool FdSink::flush()
{
    if (m_error != 0)
        return false;
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE)
                EndOnClosedPipe();
            m_error = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
    return m_error == 0;
}

std::ptrdiff_t StreamSource::read(char *buffer, std::size_t size)
{
    if (m_error != 0)
        return -1;
    m_in.read(buffer, static_cast<std::streamsize>(size));
    const std::streamsize n = m_in.gcount();
    // A short last read also sets the stream's fail state, so the count is tested first; the end
    // is reported by the next call.
    if (n > 0)
        return n;
    if (m_in.bad()) {
        m_error = EIO;
        return -1;
    }
    return 0;
}

bool StreamSink::write(std::string_view bytes)
{
    if (m_error != 0)
        return false;
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream gives no system error number, so EIO stands for any failure.
    if (!m_out)
        m_error = EIO;
    return m_error == 0;
}

bool StreamSink::flush()
{
    if (m_error == 0 && !m_out.flush())
        m_error = EIO;
    return m_error == 0;
}

// A number without a wording is given in digits, for example "erreur système 110".
std::string FrenchReason(int error)
{
    switch (error) {
    case ENOENT:
        return "fichier ou r\u00e9pertoire inexistant";
    case EACCES:
        return "permission refus\u00e9e";
    case EPERM:
        return "op\u00e9ration non permise";
    case ELOOP:
        return "trop de niveaux de liens symboliques";
    case EISDIR:
        return "c'est un r\u00e9pertoire";
    case ENOTDIR:
        return "un \u00e9l\u00e9ment du chemin n'est pas un r\u00e9pertoire";
    case ENAMETOOLONG:
        return "nom de fichier trop long";
    case EIO:
        return "erreur d'entr\u00e9e-sortie";
    case ENOSPC:
        return "plus de place sur le p\u00e9riph\u00e9rique";
    case EDQUOT:
        return "quota d'espace disque d\u00e9pass\u00e9";
    case EFBIG:
        return "fichier trop gros";
    case EROFS:
        return "syst\u00e8me de fichiers en lecture seule";
    case EPIPE:
        return "tube ferm\u00e9 par le lecteur";
    case EMFILE:
    case ENFILE:
        return "trop de fichiers ouverts";
    case ENXIO:
    case ENODEV:
        return "p\u00e9riph\u00e9rique inexistant";
    case EBADF:
        return "descripteur de fichier incorrect";
    case EINVAL:
        return "argument incorrect";
    case ENOMEM:
        return "m\u00e9moire insuffisante";
    default: {
        char buf[16];
        const auto res = std::to_chars(buf, buf + sizeof buf, error);
        // to_chars adds no terminating null, so the length comes from `res.ptr`.
        return "erreur syst\u00e8me " + std::string(buf, res.ptr);
    }
    }
}

std::string CountText(long long value)
{
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

} // namespace tolvenar::cli
