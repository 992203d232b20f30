// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Recordings made for the reader tests, from a formula rather than from the
// code under test: each lead a sine of its own amplitude, frequency and
// offset, so that a lead swapped, scaled or shifted by a sample is seen.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenar::test {

inline constexpr const char *kLeadNames[] = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                             "V1", "V2", "V3",  "V4",  "V5",  "V6"};

// µV of lead `lead` at sample `n` of a recording at `rateHz`.
inline double MadeSample(int lead, long long n, double rateHz)
{
    const double t = static_cast<double>(n) / rateHz;
    const double pi = std::acos(-1.0);
    return (100.0 + 37.0 * lead) * std::sin(2 * pi * (0.7 + 0.3 * lead) * t) + 11.0 * lead - 40.0;
}

// A folder of its own under the system's temporary folder, removed at the end.
class ScratchDir
{
public:
    ScratchDir()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() /
                 ("tolvenar-ecg-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() { std::filesystem::remove_all(m_path); }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    std::filesystem::path file(std::string_view name) const { return m_path / name; }
    std::filesystem::path write(std::string_view name, std::string_view bytes) const
    {
        const auto path = file(name);
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace tolvenar::test
