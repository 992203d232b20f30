#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The layering check passes on the tree and fails, naming the file and line,
# on copies of it where one layer includes a header of a layer above it.
#   layers_test.sh SOURCE_DIR
set -euo pipefail
src=$1
script=$src/scripts/check-layers.py
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(python3 "$script" "$src") || fail "the tree itself: $out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each case: the file to spoil, the line to add, what the report must say.
cases=(
  'calc/QTCalculation.cpp|#include "ui/Principal.h"|calc/QTCalculation.cpp:1: calc includes "ui/Principal.h" of layer ui'
  'calc/TextForms.cpp|#include <QString>|calc/TextForms.cpp:1: calc includes Qt header <QString>'
  'ecg/GridFinder.cpp|#include <QImage>|ecg/GridFinder.cpp:1: ecg includes Qt header <QImage>'
  'ecg/GridFinder.cpp|#include "calc/QTCalculation.h"|ecg/GridFinder.cpp:1: ecg includes "calc/QTCalculation.h" of layer calc'
  'calc/TextForms.cpp|#include "ecg/GridFinder.h"|calc/TextForms.cpp:1: calc includes "ecg/GridFinder.h" of layer ecg'
  'reports/Impression.cpp|#include "ui/widgets/Magnetic.h"|reports/Impression.cpp:1: reports includes "ui/widgets/Magnetic.h" of layer ui'
  'reports/Impression.cpp|#include "cli/Batch.h"|reports/Impression.cpp:1: reports includes "cli/Batch.h" of layer cli'
  'ui/widgets/Magnetic.cpp|#include "../../app/Hypothetical.h"|ui/widgets/Magnetic.cpp:1: ui includes "../../app/Hypothetical.h" of layer app'
  'cli/Batch.cpp|#include "resources/Fonts.h"|cli/Batch.cpp:1: cli includes "resources/Fonts.h" of layer resources'
  'resources/Fonts.cpp|#include "reports/Impression.h"|resources/Fonts.cpp:1: resources includes "reports/Impression.h" of layer reports'
  'ecg/Delineation.cpp|#include <QString>|ecg/Delineation.cpp:1: ecg includes Qt header <QString>'
  'ecg/Delineation.cpp|#include "calc/QTCalculation.h"|ecg/Delineation.cpp:1: ecg includes "calc/QTCalculation.h" of layer calc'
  'calc/TextForms.cpp|#include "ecg/Recording.h"|calc/TextForms.cpp:1: calc includes "ecg/Recording.h" of layer ecg'
  'ecg/Reader.cpp|#include "calc/QTCalculation.h"|ecg/Reader.cpp:1: ecg includes "calc/QTCalculation.h" of layer calc'
  'calc/TextForms.cpp|#include "ecg/Reader.h"|calc/TextForms.cpp:1: calc includes "ecg/Reader.h" of layer ecg'
  'ecg/CsvReader.cpp|#include <QFile>|ecg/CsvReader.cpp:1: ecg includes Qt header <QFile>'
  'ui/widgets/Magnetic.cpp|#include "../../cli/Batch.h"|ui/widgets/Magnetic.cpp:1: ui includes "../../cli/Batch.h" of layer cli'
  'ecg/Reader.cpp|#include "cli/Batch.h"|ecg/Reader.cpp:1: ecg includes "cli/Batch.h" of layer cli'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  rm -rf "$work/tree"
  mkdir "$work/tree"
  for layer in calc ecg cli resources reports ui app; do cp -r "$src/$layer" "$work/tree/"; done
  touch "$work/tree/app/Hypothetical.h"
  { echo "$line"; cat "$src/$file"; } >"$work/tree/$file"
  status=0
  out=$(python3 "$script" "$work/tree") || status=$?
  [ "$status" = 1 ] || fail "$line in $file: status $status"
  [ "$out" = "$want" ] || fail "$line in $file: reported '$out'"
done

# Allowed directions stay allowed: app may include any layer, tests anything.
rm -rf "$work/tree"
mkdir "$work/tree"
for layer in calc ecg cli resources reports ui app; do cp -r "$src/$layer" "$work/tree/"; done
{ echo '#include "calc/QTCalculation.h"'; echo '#include "resources/Fonts.h"'; cat "$src/app/main.cpp"; } \
  >"$work/tree/app/main.cpp"
{ echo '#include "ecg/Reader.h"'; cat "$src/cli/Batch.cpp"; } >"$work/tree/cli/Batch.cpp"
# The window words the readers' codes with the command line's messages, and only those.
{ echo '#include "cli/EcgMessages.h"'; echo '#include "ecg/Reader.h"'; cat "$src/ui/widgets/Magnetic.cpp"; } \
  >"$work/tree/ui/widgets/Magnetic.cpp"
out=$(python3 "$script" "$work/tree") || fail "allowed includes reported: $out"
echo "layering check: all cases passed"
