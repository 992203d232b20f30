// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridCommand.h"

#include "ui/tracing/TracingView.h"

#include <QCoreApplication>
#include <QString>

#include <charconv>
#include <cmath>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace tolvenar::app {

namespace {

// Answers --grille on the command line: the arguments are read into one Arguments value, the file
// goes to the tracing module, and the grid found there is printed as tab-separated lines on
// standard output. Bad arguments are answered before the Qt application object exists, while later
// problems with the file go through Fail; both give status 1. The speed and gain are checked and
// printed back, but do not enter the reading of the grid.
constexpr std::string_view kOption = "--grille";

int Fail(std::string_view message)
{
    std::cerr << "tolvenar : " << message << "\n";
    return 1;
}

int BadArguments(std::string_view message)
{
    // For mistakes in the command line itself, hence the pointer to --help, which Fail leaves out.
    std::cerr << "tolvenar : " << message << "\n"
              << "Essayez \u00ab tolvenar --help \u00bb.\n";
    return 1;
}

std::optional<double> Number(std::string_view text)
{
    double value = 0;
    // from_chars stops at the first character it cannot use and still reports success, so "25x"
    // and "2,5" are caught by comparing `end`. It also accepts "inf" and "nan", which isfinite
    // turns away.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// With 3 decimals the limit is 0.0005: -0.0004 is printed as "0.000", but -0.0006 as "-0.001".
std::string Fixed(double value, int decimals)
{
    // No "-0.000" for a straight sheet.
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string Shortest(double value)
{
    char buffer[64];
    // Without a format, to_chars writes the fewest digits that read back as the same value: 25
    // gives "25" and 12.5 gives "12.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

struct Arguments
{
    std::string file;
    int page = 1;
    double speed = 25; // mm/s
    double gain = 10;  // mm/mV
};

// The value of an option given as "--name=value" or "--name value".
std::optional<std::string_view> ValueOf(std::string_view name, int argc, char **argv, int &i)
{
    // The caller must already have matched `name`, as the "=" form is recognised by position
    // alone. The two-argument form moves i onto the value, so that the loop in Read does not take
    // it for an option. "--page=" gives an empty value, while a final "--page" gives nullopt.
    const std::string_view arg = argv[i];
    if (arg.size() > name.size() && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    if (arg != name || i + 1 >= argc)
        return std::nullopt;
    return argv[++i];
}

std::optional<std::string> Read(int argc, char **argv, Arguments &args)
{
    bool fileGiven = false;
    bool pageGiven = false, speedGiven = false, gainGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The name must be followed by nothing or by "=", so "--pages" is not taken for --page and
        // ends as an unexpected argument.
        auto is = [&arg](std::string_view name) {
            return arg == name ||
                   (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
        };
        if (is(kOption)) {
            if (fileGiven)
                return "--grille donn\u00e9 deux fois";
            const auto file = ValueOf(kOption, argc, argv, i);
            if (!file || file->empty())
                return "--grille attend une image ou un PDF";
            args.file = std::string(*file);
            fileGiven = true;
        } else if (is("--page")) {
            if (pageGiven)
                return "--page donn\u00e9 deux fois";
            pageGiven = true;
            const auto value = ValueOf("--page", argc, argv, i);
            const auto page = value ? Number(*value) : std::nullopt;
            // The range and the floor test come before the cast, so int(*page) loses nothing:
            // "2.0" passes as page 2, "1.5" is refused.
            if (!page || *page < 1 || *page > 100000 || *page != std::floor(*page))
                return "--page attend un num\u00e9ro de page, 1 pour la premi\u00e8re";
            args.page = int(*page);
        } else if (is("--vitesse")) {
            if (speedGiven)
                return "--vitesse donn\u00e9 deux fois";
            speedGiven = true;
            const auto value = ValueOf("--vitesse", argc, argv, i);
            const auto speed = value ? Number(*value) : std::nullopt;
            // Compared as numbers, not as text, so "25.0" is as good as "25".
            if (!speed || (*speed != 25 && *speed != 50))
                return "--vitesse attend 25 ou 50 (mm/s)";
            args.speed = *speed;
        } else if (is("--gain")) {
            if (gainGiven)
                return "--gain donn\u00e9 deux fois";
            gainGiven = true;
            const auto value = ValueOf("--gain", argc, argv, i);
            const auto gain = value ? Number(*value) : std::nullopt;
            if (!gain || *gain < 1 || *gain > 100)
                return "--gain attend un gain de 1 \u00e0 100 mm/mV (10 d'ordinaire, 5 ou 20)";
            args.gain = *gain;
        } else {
            return "argument inattendu pour --grille";
        }
    }
    if (!fileGiven)
        return "--grille attend une image ou un PDF";
    return std::nullopt;
}

} // namespace

bool IsGridCommand(int argc, char **argv)
{
    if (argc < 2)
        return false;
    const std::string_view arg = argv[1];
    // "--grille=" with nothing after it counts too, so that Read can answer it with its own
    // message.
    return arg == kOption || arg.starts_with("--grille=");
}

int RunGridCommand(int argc, char **argv)
{
    Arguments args;
    if (const auto problem = Read(argc, argv, args))
        return BadArguments(*problem);

    // The image plugins and poppler need an application object, not a display.
    int appArgc = 1;
    // Qt keeps a reference to appArgc, which must therefore be declared before app and outlive it.
    // A count of 1 keeps the options out of Qt's sight.
    QCoreApplication app(appArgc, argv);
    const QString path = QString::fromLocal8Bit(args.file.c_str());
    // The picture loader and the grid finder are in the measuring window's
    // library, opened here.
    ui::tracing::GridReading reading;
    try {
        reading = ui::tracing::tracingModule().readGrid(path, args.page);
    } catch (const std::exception &e) {
        return Fail(e.what());
    }
    // A reading can fail in two ways, by an exception or by a filled `problem`; the grid is used
    // only once both are ruled out.
    if (!reading.problem.isEmpty())
        return Fail(args.file + " : " + reading.problem.toStdString());
    const ecg::GridResult &grid = reading.grid;

    std::cout << "grille_px_par_mm_x\t" << Fixed(grid.time.pixelsPerMm, 3) << "\n"
              << "grille_px_par_mm_y\t" << Fixed(grid.amplitude.pixelsPerMm, 3) << "\n"
              << "grille_rotation_degres\t" << Fixed(grid.rotationDegrees, 3) << "\n"
              << "grille_couleur\t" << reading.colourWord.toStdString() << "\n"
              << "grille_vitesse_mm_s\t" << Shortest(args.speed) << "\n"
              << "grille_gain_mm_mv\t" << Shortest(args.gain) << "\n";
    // Output is buffered, so a full disk may show only at this flush. An earlier failed write
    // leaves the stream in error and gives status 1 as well.
    return std::cout.flush() ? 0 : 1;
}

} // namespace tolvenar::app
