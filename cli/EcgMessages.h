// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The French words for what the ECG readers and the delineator return as
// codes: written once here for the command line and for the measuring
// window (the layering check lets ui include this header alone of cli).
// Plain std::string in UTF-8, no Qt.

#include "ecg/Delineation.h"
#include "ecg/ReadError.h"

#include <string>
#include <string_view>

namespace tolvenar::cli {

// What is wrong with a file, without its name: "en-tête EDF mensonger : ...".
std::string EcgReadReason(const ecg::ReadError &error);

// Why a recording that was read gave no beats; empty for None.
std::string DelineationReason(ecg::DelineationProblem problem);

// The whole message for a file: "'chemin' : raison" (controls escaped).
std::string EcgFileMessage(std::string_view path, std::string_view reason);

// The note on a long recording read for its first part only.
std::string UnreadNote(double readSeconds, double unreadSeconds);

} // namespace tolvenar::cli
