// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the window benchmarks: the program's own application object
// (its fonts and style), offscreen unless QT_QPA_PLATFORM is set.

#include "ui/Application.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tolvenar::ui::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
