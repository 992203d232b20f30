// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/EcgRun.h"

#include "calc/MeasureInput.h"
#include "calc/QTCalculation.h"
#include "cli/Batch.h"
#include "cli/Csv.h"
#include "cli/EcgMessages.h"
#include "cli/EcgModule.h"
#include "cli/Messages.h"
#include "cli/ResultColumns.h"
#include "cli/SingleRun.h"
#include "ecg/Delineation.h"
#include "ecg/Reader.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace tolvenar::cli {

namespace {

// Measures ECG recordings and feeds the rounded measures to the QT calculator. MeasureFile reads,
// delineates and summarises one recording into a FileOutcome, and Report words what went wrong on
// the diagnostics. RunEcg then chooses the layout: RunOne writes name and value lines for a single
// file, RunSeveral a CSV table for any other number. The exported C function at the end is the
// door through which the library is entered.
constexpr std::string_view kProgram = "tolvenar-calc : ";
// These open the lead columns of the CSV in this order, present even when no file has the lead.
// Names are compared exactly, so a file that spells one differently adds a column of its own.
constexpr const char *kStandardLeads[] = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                          "V1", "V2", "V3",  "V4",  "V5",  "V6"};

std::string WholeMs(const std::optional<double> &value)
{
    return value ? calc::IntegerText(static_cast<int>(std::lround(*value))) : std::string();
}

// What one file gave: its measures by name, and the calculator's inputs or
// the reason there are none.
struct FileOutcome
{
    // When set, the three lists and texts of measures below are empty: MeasureFile returns before
    // it fills them.
    std::string failure; // the file gave no measures
    // The CSV matches these to its headings by position, so their order must stay that of
    // `measureNames` in RunSeveral.
    std::vector<std::pair<std::string, std::string>> measures;
    std::vector<std::pair<std::string, std::string>> leadQts; // lead, whole ms or empty
    std::string sexText;                                      // "Masculin" / "Féminin" or empty
    // A remark, not a failure: it leaves the exit status alone and goes to the diagnostics only,
    // not into the CSV.
    std::string unreadNote;
    // `inputs` may be used only when this is true; otherwise `failure` or `calcReason` says why
    // not.
    bool calculable = false;
    std::string calcReason;
    calc::TQTMeasures inputs{};
};

// Stops at the first obstacle. One met before the measures sets `failure`; one met after them sets
// `calcReason`, and the measures already found are still written. At most one of the two is set.
FileOutcome MeasureFile(const std::string &path, const EcgOptions &options)
{
    FileOutcome outcome;
    const ecg::ReadResult read = ecg::ReadRecording(path);
    if (!read) {
        outcome.failure = EcgReadReason(*read.error);
        return outcome;
    }
    const ecg::Recording &recording = read.recording;
    // The seconds read come from the first lead's sample count: 300000 samples at 500 Hz are 600
    // s. This needs a strip with at least one lead.
    if (recording.unreadSeconds > 0) {
        const ecg::LeadGroup &strip = recording.strip;
        outcome.unreadNote = UnreadNote(static_cast<double>(strip.leads.front().samples.size()) /
                                            strip.samplingRateHz,
                                        recording.unreadSeconds);
    }
    const ecg::Delineation delineation = ecg::Delineate(recording);
    if (delineation.problem != ecg::DelineationProblem::None) {
        outcome.failure = DelineationReason(delineation.problem);
        return outcome;
    }
    const ecg::QtSummary summary = ecg::Summarise(delineation);
    // A delineation without a reported problem can still lack a rate or a mean RR; it is then
    // worded as having no beats. Past this test the rate can be dereferenced.
    if (!summary.heartRate || !delineation.meanRrMs) {
        outcome.failure = DelineationReason(ecg::DelineationProblem::NoBeats);
        return outcome;
    }
    // Rounded once, so the rate written and the rate calculated with are the same number.
    const int rate = static_cast<int>(std::lround(*summary.heartRate));
    outcome.measures = {{"ecg_frequence", calc::IntegerText(rate)},
                        {"ecg_rr_moyen", WholeMs(delineation.meanRrMs)},
                        {"ecg_qt_global", WholeMs(summary.globalQtMs)},
                        {"ecg_qt_max", WholeMs(summary.qtMaxMs)},
                        {"ecg_qt_min", WholeMs(summary.qtMinMs)}};
    for (const ecg::LeadDelineation &lead : delineation.leads)
        outcome.leadQts.emplace_back(lead.lead, WholeMs(lead.qtMs()));
    if (recording.sex != ecg::Sex::Unknown)
        outcome.sexText = recording.sex == ecg::Sex::Male ? "Masculin" : "F\u00e9minin";

    // The calculator takes whole beats per minute and QT in steps of 5 ms.
    const std::string sex = !outcome.sexText.empty() ? outcome.sexText : options.sex.value_or("");
    // The file's own sex wins over the option. `sexText` is not filled from the option, so
    // ecg_sexe shows only what the file gave.
    if (sex.empty()) {
        outcome.calcReason = "sexe inconnu : le fichier ne le donne pas (--sexe M ou F)";
        return outcome;
    }
    if (!summary.qtMaxMs || !summary.qtMinMs) {
        outcome.calcReason = "aucune fin d'onde T trouv\u00e9e : ni QT max ni QT min";
        return outcome;
    }
    // Rounds to the nearest 5 ms: 412 / 5 = 82.4 gives 82, so 410; 413 / 5 = 82.6 gives 83, so
    // 415. The ecg_qt_max and ecg_qt_min values keep their whole milliseconds.
    const auto step5 = [](double ms) {
        return calc::IntegerText(5 * static_cast<int>(std::lround(ms / 5)));
    };
    const std::string rateText = calc::IntegerText(rate);
    const std::string qtMaxText = step5(*summary.qtMaxMs);
    const std::string qtMinText = step5(*summary.qtMinMs);
    // The values go in as text, as typed ones would. The same four texts are passed again for the
    // message, in the order of MeasureField, which indexes them.
    const std::string reasons =
        MeasureErrorsText(calc::ReadMeasures(sex, rateText, qtMaxText, qtMinText, outcome.inputs),
                          {sex, rateText, qtMaxText, qtMinText});
    if (!reasons.empty()) {
        outcome.calcReason = "mesures hors du domaine du calculateur : " + reasons;
        return outcome;
    }
    outcome.calculable = true;
    return outcome;
}

// Says on `diagnostics` what went wrong with a file; true when it failed.
bool Report(const std::string &path, const FileOutcome &outcome, ByteSink &diagnostics)
{
    // Written before any failure and whether or not there is one, since a recording read in part
    // can still be measured.
    if (!outcome.unreadNote.empty())
        diagnostics.write(std::string(kProgram) + EcgFileMessage(path, outcome.unreadNote) + "\n");
    const std::string &reason = !outcome.failure.empty() ? outcome.failure : outcome.calcReason;
    if (reason.empty())
        return false;
    diagnostics.write(std::string(kProgram) + EcgFileMessage(path, reason) + "\n");
    return true;
}

// Writes whatever was obtained: a file with measures but no calculable inputs still gets its
// measure lines, and a file that failed gets none.
int RunOne(const std::string &path, const EcgOptions &options, ByteSink &out, ByteSink &diagnostics)
{
    const FileOutcome outcome = MeasureFile(path, options);
    const bool failed = Report(path, outcome, diagnostics);
    std::string lines;
    // Lead names come from the recording; a tab or newline in one would break the line format,
    // hence the escaping. The values are worded by the program and go in as they are.
    const auto line = [&lines](std::string_view name, std::string_view value) {
        lines += EscapeControls(name);
        lines += '\t';
        lines += value;
        lines += '\n';
    };
    for (const auto &[name, value] : outcome.measures)
        line(name, value);
    for (const auto &[lead, value] : outcome.leadQts)
        line("ecg_qt_" + lead, value);
    if (!outcome.sexText.empty())
        line("ecg_sexe", outcome.sexText);
    if (outcome.calculable) {
        calc::TQTResults results;
        calc::TQTTexts texts;
        calc::CalculateQT(outcome.inputs, results, texts, options.decimalSeparator);
        for (int f = 0; f < calc::QTFieldCount; ++f) {
            const auto field = static_cast<calc::QTField>(f);
            line(calc::ComponentName(field), texts[field]);
        }
        if (options.analyser)
            options.analyser->appendLines(lines, outcome.inputs, results);
    }
    out.write(lines);
    const int status = FinishOutput(out, diagnostics);
    // An output that cannot be written outranks a file that failed, since the results themselves
    // are then incomplete.
    return status != kExitOk ? status : failed ? kExitBadRows : kExitOk;
}

// Works in two passes. All files are measured first, because the header needs the lead names of
// every file; the messages therefore come before the table, and the outcomes stay in memory until
// it is built.
int RunSeveral(const std::vector<std::string> &files, const EcgOptions &options, ByteSink &out,
               ByteSink &diagnostics)
{
    std::vector<FileOutcome> outcomes;
    outcomes.reserve(files.size());
    bool anyFailed = false;
    // The lead columns: the twelve standard leads, then the files' own names.
    std::vector<std::string> leads(std::begin(kStandardLeads), std::end(kStandardLeads));
    for (const std::string &path : files) {
        outcomes.push_back(MeasureFile(path, options));
        // Report stands on the left so that it runs for each file. The other way round, the first
        // failure would short-circuit it and silence the later messages.
        anyFailed = Report(path, outcomes.back(), diagnostics) || anyFailed;
        for (const auto &entry : outcomes.back().leadQts)
            if (std::find(leads.begin(), leads.end(), entry.first) == leads.end())
                leads.push_back(entry.first);
    }

    const char d = options.delimiter;
    const std::vector<std::string_view> measureNames = {
        "ecg_frequence", "ecg_rr_moyen", "ecg_qt_global", "ecg_qt_max", "ecg_qt_min"};
    std::string text = "fichier";
    text += d;
    for (std::string_view name : measureNames) {
        text += name;
        text += d;
    }
    for (const std::string &lead : leads) {
        AppendCsvField(text, "ecg_qt_" + lead, d);
        text += d;
    }
    text += "ecg_sexe";
    text += d;
    for (int f = 0; f < calc::QTFieldCount; ++f) {
        text += calc::ComponentName(static_cast<calc::QTField>(f));
        text += d;
    }
    std::string analysisEmpty;
    if (options.analyser) {
        std::string names;
        options.analyser->appendHeader(names);
        // The analyser writes its headings with its own separator, so they are converted to the
        // delimiter of this table.
        text += Redelimited(names, d);
        options.analyser->appendEmptyColumns(analysisEmpty);
    }
    text += "erreur\n";

    ResultColumns columns(options.decimalSeparator, d, options.analyser);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileOutcome &o = outcomes[i];
        AppendCsvField(text, files[i], d);
        text += d;
        // A failed file has no measures; the bound check leaves its cells empty while the
        // delimiters keep the columns aligned.
        for (std::size_t m = 0; m < measureNames.size(); ++m) {
            if (m < o.measures.size())
                text += o.measures[m].second;
            text += d;
        }
        for (const std::string &lead : leads) {
            // Takes the first entry of that name, so a lead listed twice in a file shows its first
            // value here, whereas RunOne writes a line for both.
            const auto found = std::find_if(o.leadQts.begin(), o.leadQts.end(),
                                            [&](const auto &entry) { return entry.first == lead; });
            if (found != o.leadQts.end())
                text += found->second;
            text += d;
        }
        text += o.sexText;
        text += d;
        if (o.calculable) {
            columns.appendTo(text, o.inputs);
        } else {
            // The header has one delimiter after each result name, so a row without results needs
            // exactly as many for its reason to fall under "erreur". For the analysis, the length
            // of `analysisEmpty` serves as the count, which requires one character a column.
            text.append(calc::QTFieldCount, d);
            text.append(analysisEmpty.size(), d);
        }
        AppendCsvField(text, !o.failure.empty() ? o.failure : o.calcReason, d);
        text += '\n';
    }
    out.write(text);
    const int status = FinishOutput(out, diagnostics);
    return status != kExitOk ? status : anyFailed ? kExitBadRows : kExitOk;
}

} // namespace

// An empty list also goes to RunSeveral and gives a header without rows.
int RunEcg(const std::vector<std::string> &files, const EcgOptions &options, ByteSink &out,
           ByteSink &diagnostics)
{
    if (files.size() == 1)
        return RunOne(files.front(), options, out, diagnostics);
    return RunSeveral(files, options, out, diagnostics);
}

} // namespace tolvenar::cli

// Looked up by tolvenar-calc when --ecg first needs the readers.
extern "C" __attribute__((visibility("default"))) int
tolvenar_run_ecg(const std::vector<std::string> &files, const tolvenar::cli::EcgOptions &options,
                 tolvenar::cli::ByteSink &out, tolvenar::cli::ByteSink &diagnostics)
{
    return tolvenar::cli::RunEcg(files, options, out, diagnostics);
}
// dlsym returns an untyped pointer that is cast to RunEcgFn, so nothing at run time would notice a
// changed signature; this stops the build instead. It does not check the name, which must stay
// equal to kRunEcgSymbol.
static_assert(std::is_same_v<decltype(&tolvenar_run_ecg), tolvenar::cli::RunEcgFn>);
