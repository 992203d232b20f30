// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the real tolvenar-calc binary (path in TOLVENAR_CALC) with a clean
// environment, its input and outputs in files of a temporary directory.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tolvenar::testing {

namespace fs = std::filesystem;

// Starts the calculator as a child process and hands back its exit status and both output streams.
// The Cli fixture finds the binary and makes a temporary directory in SetUp; Run then writes the
// input there, spawns the program with its three standard streams redirected, waits for it and
// reads the results into an Outcome. Plain files rather than pipes keep a large output from
// blocking the child while the test waits. Successive runs in one test reuse the same file names,
// and TearDown removes the directory.
struct Outcome
{
    // Stays at -1 when the program could not be started, a value that no exit code or signal
    // produces.
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const fs::path &path)
{
    // Binary mode keeps CR LF line ends as written. A path that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *binary = std::getenv("TOLVENAR_CALC");
        ASSERT_NE(binary, nullptr) << "TOLVENAR_CALC must name the tolvenar-calc binary";
        m_binary = binary;
        std::string pattern = (fs::temp_directory_path() / "tolvenar-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // mkdtemp has replaced the X characters in place, so the pattern now holds the real path.
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the binary with `args`, `input` on its standard input and only the
    // given environment variables set.
    // `out` names another standard output (/dev/full), which is not read back.
    Outcome Run(const std::vector<std::string> &args, const std::string &input = {},
                const std::vector<std::string> &env = {"LC_ALL=C"}, fs::path out = {})
    {
        const fs::path in = m_dir / "stdin", err = m_dir / "stderr";
        const bool ownOutput = out.empty();
        if (ownOutput)
            out = m_dir / "stdout";
        WriteFile(in, input);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // argv and envp hold bare pointers, so the strings behind them live in local copies that
        // stay unchanged until the spawn.
        std::vector<char *> argv{m_binary.data()};
        std::vector<std::string> argStore = args;
        for (auto &a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore = env;
        std::vector<char *> envp;
        for (auto &e : envStore)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        Outcome o;
        pid_t pid = 0;
        const int rc =
            posix_spawn(&pid, m_binary.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << m_binary;
            return o;
        }
        int wstatus = 0;
        // The output files are complete once the child has ended, so they are read after this
        // wait.
        waitpid(pid, &wstatus, 0);
        // Death by a signal is reported as shells do: SIGPIPE, number 13, gives 141.
        o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        if (ownOutput)
            o.out = ReadFile(out);
        o.err = ReadFile(err);
        return o;
    }

    fs::path File(const std::string &name, const std::string &bytes)
    {
        WriteFile(m_dir / name, bytes);
        return m_dir / name;
    }

    std::string m_binary;
    fs::path m_dir;
};

} // namespace tolvenar::testing
