// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tolvenar::app {

// `tolvenar --exporter TYPE FICHIER SEXE FC QTMAX QTMIN [--page corrige|theorique]`:
// the report of one set of measures written to a file without any window,
// by the same renderer, the same whole-or-nothing write and the same date as
// the export icon. Prints nothing on success (status 0); a French message on
// stderr and status 1 for bad arguments or values, 2 when the file cannot be
// written. `tolvenar --exporter TYPE DOSSIER --csv FICHIER [--page ...]
// [--delimiteur ...]` writes one report per row of a tolvenar-calc input
// file into DOSSIER (see BatchReports.h).
bool IsReportCommand(int argc, char **argv);
int RunReportCommand(int argc, char **argv);

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadArguments = 1;
inline constexpr int kExitNotWritten = 2;

} // namespace tolvenar::app
