/*
 * Turns the text of a recording, line by line, into a DifFile. readDifFile() and parseDifText()
 * only cut the input into lines and feed a DifParser: the first line goes to readHeader(), later
 * ones to readDataLine() until the closing line, a broken line or the memory limit sets
 * dataEnded_, and finish() hands the result over. The header's terminals, lastCounters_ and
 * tokens_ share one index. A sample's index within its terminal is also its line's index in
 * DifFile::times, so a terminal gets one sample per stored line or none from some line on.
 */
#include "core/formats/DifReader.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "core/shell/CodePage1254.h"

namespace zet {

namespace {

// Header lines this short cannot hold the port part and one terminal.
constexpr std::size_t kShortestHeader = 12;
// Data lines shorter than this cannot hold a time stamp and one field group; they are skipped.
constexpr std::size_t kShortestDataLine = 31;
constexpr std::string_view kClosingTag = kDifClosingTag;
constexpr char kCounterLetters[kDifCounters] = {'A', 'B', 'C', 'D', 'E'};

// 64-bit on purpose: 25 days in milliseconds no longer fit a 32-bit int.
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;

// Spaces, tabs and control characters are trimmed, as from every field of these files.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

// A whole decimal number (an optional minus sign, digits, nothing else) of type T.
template <typename T>
std::optional<T> wholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    T value{};
    // from_chars takes neither leading spaces nor a plus sign, so callers trim first. A value too
    // large for T comes back as an error, not wrapped.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects a number with a tail: "12x" stops at the x.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads the number that ends at the next `end` character from `pos`, moving `pos` past it.
std::optional<int> fieldEndingWith(std::string_view line, std::size_t& pos, char end) {
    const std::size_t stop = line.find(end, pos);
    // Without the end character `pos` stays put; a field that is found but is no number still
    // moves it.
    if (stop == std::string_view::npos) return std::nullopt;
    const auto value = wholeNumber<int>(trimmed(line.substr(pos, stop - pos)));
    pos = stop + 1;
    return value;
}

}  // namespace

const DifTerminal* DifFile::terminal(int address) const {
    // When the header lists an address twice, the first entry wins.
    for (const DifTerminal& t : terminals)
        if (t.address == address) return &t;
    return nullptr;
}

// For "16/12/2026/  01:30:05:123:" the fields read 16, 12, 2026, 1, 30, 5 and 123; the two spaces
// fall to the trimming of the hour, and `pos` ends at 26, the stamp's length.
std::optional<DifStamp> parseDifTimeStamp(std::string_view line) {
    std::size_t pos = 0;
    const auto day = fieldEndingWith(line, pos, '/');
    const auto month = fieldEndingWith(line, pos, '/');
    const auto year = fieldEndingWith(line, pos, '/');
    const auto hour = fieldEndingWith(line, pos, ':');
    const auto minute = fieldEndingWith(line, pos, ':');
    const auto second = fieldEndingWith(line, pos, ':');
    const auto ms = fieldEndingWith(line, pos, ':');
    if (!day || !month || !year || !hour || !minute || !second || !ms) return std::nullopt;
    // The order matters: daysInMonth() is reached only with a year and month already in range.
    if (*year < 1 || *year > 9999 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) ||
        *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59 || *second < 0 || *second > 59 || *ms < 0 || *ms > 999)
        return std::nullopt;
    return DifStamp{difTimeOf({*year, *month, *day, *hour, *minute, *second, *ms}), pos};
}

DifTime difTimeOf(const DifTimeFields& f) {
    return daysFromCivil(f.year, f.month, f.day) * kMsPerDay + f.hour * kMsPerHour + f.minute * kMsPerMinute +
           f.second * kMsPerSecond + f.millisecond;
}

DifTimeFields difTimeFields(DifTime t) {
    std::int64_t days = t / kMsPerDay;
    std::int64_t ms = t % kMsPerDay;
    // Division rounds toward zero, so times before 1970 need a day borrowed: -1 gives day 0 and -1
    // ms, which becomes day -1 and 86399999 ms, 1969-12-31 23:59:59.999.
    if (ms < 0) {
        ms += kMsPerDay;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    return {date.year,
            date.month,
            date.day,
            static_cast<int>(ms / kMsPerHour),
            static_cast<int>(ms / kMsPerMinute % 60),
            static_cast<int>(ms / kMsPerSecond % 60),
            static_cast<int>(ms % kMsPerSecond)};
}

std::string difIsoTime(DifTime t) {
    const DifTimeFields f = difTimeFields(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second, f.millisecond);
    return text;
}

void DifParser::feedLine(std::string_view line) {
    // Dropped before the length checks, so that a CR does not count toward the shortest lengths.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!headerSeen_) {
        headerSeen_ = true;
        readHeader(line);
        return;
    }
    if (dataEnded_) return;
    // Tested before the length: "Cevrim:100#2500ms" has 17 characters and would be skipped as a
    // short data line.
    if (line.starts_with(kClosingTag)) {
        readClosingLine(line);
        dataEnded_ = true;
        return;
    }
    // A skipped line adds no time and no sample, so the indexes stay aligned.
    if (line.size() < kShortestDataLine) return;
    readDataLine(line);
}

void DifParser::feedBrokenLine() {
    headerSeen_ = true;
    if (dataEnded_) return;
    file_.corrupted = true;
    // Setting this also keeps finish() from reporting the closing line as missing.
    dataEnded_ = true;
}

void DifParser::readHeader(std::string_view line) {
    if (line.size() < kShortestHeader) {
        file_.corrupted = true;
        dataEnded_ = true;
        return;
    }
    const std::size_t firstHash = line.find('#');
    // Without a "#" the whole line becomes the port part and the file has no terminals; its data
    // lines then store times only.
    file_.portPart = utf8FromCp1254(trimmed(line.substr(0, firstHash)));
    if (firstHash == std::string_view::npos) return;
    std::string_view rest = line.substr(firstHash + 1);
    while (!rest.empty()) {
        const std::size_t hash = rest.find('#');
        const std::string_view item = trimmed(rest.substr(0, hash));
        // The header ends with "#" and a tab, which leaves an empty last item: it names no terminal.
        if (!item.empty()) {
            DifTerminal terminal;
            terminal.addressText = utf8FromCp1254(item);
            // A terminal whose text is no number stays in the list with an empty address, so the
            // header's order is kept.
            terminal.address = wholeNumber<int>(item);
            file_.terminals.push_back(std::move(terminal));
        }
        if (hash == std::string_view::npos) break;
        rest.remove_prefix(hash + 1);
    }
    lastCounters_.assign(file_.terminals.size(), {});
    tokens_.assign(file_.terminals.size(), {});
    for (std::size_t i = 0; i < file_.terminals.size(); ++i) {
        // The tokens stay empty here; readDataLine() passes over such a terminal before it uses
        // them.
        if (!file_.terminals[i].address) continue;
        const std::string address = std::to_string(*file_.terminals[i].address);
        // Built from the number, not the header's text: "07" in the header looks for "#7" in the
        // data. The leading "#" keeps address 7 from matching inside "#17".
        tokens_[i][0] = "#" + address + "\t";
        for (std::size_t k = 0; k < kDifCounters; ++k) tokens_[i][k + 1] = kCounterLetters[k] + address + "\t";
    }
}

void DifParser::readDataLine(std::string_view line) {
    const auto stamp = parseDifTimeStamp(line);
    if (!stamp) {
        file_.corrupted = true;
        dataEnded_ = true;
        return;
    }
    // Every line takes its time and a sample of each terminal (at most).
    memoryHeld_ += sizeof(DifTime) + file_.terminals.size() * sizeof(DifSample);
    // Checked before anything is stored, so the line that crosses the limit leaves neither a time
    // nor samples.
    if (memoryHeld_ > memoryLimit_) {
        file_.tooMuchData = true;
        dataEnded_ = true;
        return;
    }
    // Taken before the time is added: it equals the sample count of each terminal that has missed
    // no line.
    const std::size_t lineIndex = file_.times.size();
    file_.times.push_back(stamp->time);
    const std::string_view fields = line.substr(stamp->length);

    for (std::size_t i = 0; i < file_.terminals.size(); ++i) {
        DifTerminal& terminal = file_.terminals[i];
        // A terminal whose data a broken field ended, or that the header names by no number, gets nothing.
        if (terminal.brokenField || !terminal.address || terminal.samples.size() != lineIndex) continue;
        DifSample sample;
        const std::array<std::string, kDifCounters + 1>& tokens = tokens_[i];
        const std::string& token = tokens[0];
        const std::size_t at = fields.find(token);
        if (at == std::string_view::npos) {
            // The default state is Missing; storing it keeps later samples aligned with their
            // times.
            terminal.samples.push_back(sample);
            continue;
        }
        // The input field is everything from the tab before the token: "255#7" reads 255.
        const std::size_t tabBefore = fields.rfind('\t', at == 0 ? 0 : at - 1);
        // In "\t3#7\t10A7\t" the token is at 2 and the tab before it at 0, so the input text is
        // "3" from 1. With no tab before it, the field starts at 0.
        const std::size_t start = (tabBefore == std::string_view::npos || tabBefore >= at) ? 0 : tabBefore + 1;
        const auto inputs = wholeNumber<std::int32_t>(trimmed(fields.substr(start, at - start)));
        if (!inputs || *inputs < -1) {
            // No sample is stored, so this terminal's data ends at the previous line while the
            // others go on.
            terminal.brokenField = true;
            file_.corrupted = true;
            continue;
        }
        if (*inputs == -1) {
            sample.state = DifSample::State::NoAnswer;
            terminal.samples.push_back(sample);
            continue;
        }
        sample.state = DifSample::State::Answered;
        sample.inputs = *inputs;
        // A reference, so the values read here carry over to the terminal's next answered line;
        // they start at zero.
        std::array<std::int32_t, kDifCounters>& last = lastCounters_[i];
        std::size_t pos = at + token.size();
        for (int j = 0; j < kDifCounters; ++j) {
            const std::size_t k = static_cast<std::size_t>(j);
            const std::string& counterToken = tokens[k + 1];
            const std::size_t end = fields.find(counterToken, pos);
            // `pos` does not move, so the next counter is read from the same place: in
            // "10A7\t4C7\t" B is not found and C still reads 4.
            if (end == std::string_view::npos) continue;  // no such field: the counter stays as it was
            // Here `pos` is just past the previous token: after "#7\t", the text up to "A7\t" in
            // "10A7\t" is "10". A number too large for 32 bits also keeps the old value.
            if (const auto value = wholeNumber<std::int32_t>(trimmed(fields.substr(pos, end - pos)))) last[k] = *value;
            pos = end + counterToken.size();
        }
        sample.counters = last;
        terminal.samples.push_back(sample);
    }
}

void DifParser::readClosingLine(std::string_view line) {
    line.remove_prefix(kClosingTag.size());
    const std::size_t hash = line.find('#');
    const std::size_t unit = line.rfind("ms");
    // An "ms" before the "#" must be refused, as the unsigned length unit - hash - 1 below would
    // wrap around.
    if (hash == std::string_view::npos || unit == std::string_view::npos || unit < hash) {
        file_.corrupted = true;
        return;
    }
    const auto cycles = wholeNumber<std::int64_t>(trimmed(line.substr(0, hash)));
    // After the tag, "100#2500ms" has its hash at 3 and unit at 8: four characters from 4, "2500".
    // Text after the last "ms" is ignored.
    const auto elapsed = wholeNumber<std::int64_t>(trimmed(line.substr(hash + 1, unit - hash - 1)));
    if (!cycles || !elapsed) {
        file_.corrupted = true;
        return;
    }
    file_.closing = DifClosing{*cycles, *elapsed};
}

DifFile DifParser::finish() {
    if (!headerSeen_) file_.corrupted = true;  // an empty file has no header
    // A good header without a closing line after it: the recording never ended.
    if (headerSeen_ && !dataEnded_) {
        file_.closingMissing = true;
        file_.corrupted = true;
    }
    // Terminals that lost lines to a broken field keep what they had; the others have one sample per line.
    DifFile result = std::move(file_);
    *this = DifParser{memoryLimit_};
    // The reset above also clears the flags, counters, tokens and memory count, so the next file
    // starts afresh.
    return result;
}

DifFile parseDifText(std::string_view bytes) {
    DifParser parser;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        parser.feedLine(bytes.substr(0, end));
        // A last line without a line feed has been fed by now; a line feed at the very end adds no
        // empty line.
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return parser.finish();
}

DifFile readDifFile(const std::string& path, DifReadError& error, FileProblem& problem) {
    error = DifReadError::None;
    FileLines lines(path, kDifFileLimit, kDifLineLimit);
    DifParser parser;
    std::string_view line;
    while (lines.next(line)) parser.feedLine(line);
    problem = lines.problem();
    // Must come before finish(), which would otherwise take the data as still open and report a
    // missing closing line.
    if (problem.fault == FileFault::LineTooLong) parser.feedBrokenLine();
    DifFile file = parser.finish();
    if (!problem.any() && file.tooMuchData) problem = FileProblem{FileFault::TooMuchData, 0, kDifMemoryLimit, 0};
    // An overlong line keeps the data read before it; other problems, the memory limit among them,
    // drop the partial result.
    if (problem.any() && problem.fault != FileFault::LineTooLong) {
        error = DifReadError::CannotOpen;
        return {};
    }
    return file;
}

DifFile readDifFile(const std::string& path, DifReadError& error) {
    FileProblem problem;
    return readDifFile(path, error, problem);
}

}  // namespace zet
