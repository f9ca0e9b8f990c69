/*
 * Turns the JSON text of a scenario into a simulated line with its terminals, or into one error
 * message naming the place at fault. Control runs from the parsed text through buildLine to
 * readTerminal for each list entry, which starts from the model's default state, lets a reader for
 * each section overwrite parts of it and then moves it into the line. The readers share no state
 * but a growing path such as "demo line: terminals[2].address", and a bad value throws at once, to
 * be caught in parseScenario. Order matters: the line's settings are complete before the line is
 * made, and a terminal's state before it is added.
 */
#include "sim/Scenario.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/protocol/LineRates.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/DateTime.h"
#include "core/shell/SmallFile.h"
#include "sim/AndonCalls.h"
#include "sim/devices/LabelPrinter.h"
#include "sim/devices/ModbusMeter.h"
#include "sim/devices/OsdUnit.h"
#include "sim/devices/TestCard.h"

namespace zet::sim {

namespace {

using Json = nlohmann::json;

// A line has addresses 1..255 (and 0); a scenario of more terminals cannot be meant.
constexpr std::size_t kMaxTerminals = 255;
// Scripted moments in milliseconds: some 35 years, beyond any run.
constexpr long long kMaxScriptMs = 1LL << 40;
// Far beyond any counter input a terminal has, and small enough that a day of counting stays exact.
constexpr double kMaxCountsPerSecond = 100000;
// The most characters a FIFO record's text carries.
constexpr std::size_t kFifoTextLength = 20;

// A fault in the scenario, with the place it was found; caught at the edge of this file.
struct ScenarioError {
    // Place and reason already joined; parseScenario hands it to the caller unchanged.
    std::string message;
};

// Being noreturn, it can end a function that has a result, as in readModel, without a dummy
// return. A message reads "demo line: terminals[2].address: 300 is not in 1..255".
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw ScenarioError{where + ": " + what}; }

// Refuses keys that are not known, so a typo does not silently leave a default in place.
void onlyKeys(const Json& object, const std::string& where, std::initializer_list<const char*> known) {
    // Without this check a null or an empty list would pass the loop below with nothing to refuse
    // and count as an object with every entry left at its default.
    if (!object.is_object()) fail(where, "must be an object");
    // Strings rather than the bare pointers, so that the lookup compares the text and not the
    // addresses.
    const std::set<std::string> allowed(known.begin(), known.end());
    for (const auto& [key, value] : object.items())
        if (!allowed.count(key)) fail(where, "unknown entry \"" + key + "\"");
}

// Both bounds are inclusive. A number written 5.0 or 1e3 is a floating value to the JSON library
// and is refused as not whole.
long long integerIn(const Json& v, const std::string& where, long long low, long long high) {
    if (!v.is_number_integer()) fail(where, "must be a whole number");
    const long long n = v.get<long long>();
    // The range is checked at full width, before a caller narrows the result: 300 for a byte is
    // refused here instead of being cut to 44.
    if (n < low || n > high) fail(where, std::to_string(n) + " is not in " + std::to_string(low) + ".." + std::to_string(high));
    return n;
}

// A fraction with both ends allowed. Whole numbers pass the type check too, so 0 and 1 need no
// decimal point.
double rateIn(const Json& v, const std::string& where) {
    if (!v.is_number()) fail(where, "must be a number from 0 to 1");
    const double r = v.get<double>();
    if (r < 0 || r > 1) fail(where, "must be from 0 to 1");
    return r;
}

// Takes JSON booleans alone; 0, 1 and "true" in quotes are refused rather than converted.
bool flag(const Json& v, const std::string& where) {
    if (!v.is_boolean()) fail(where, "must be true or false");
    return v.get<bool>();
}

// The range matches the type, so the cast loses nothing.
std::uint8_t byteIn(const Json& v, const std::string& where) { return static_cast<std::uint8_t>(integerIn(v, where, 0, 255)); }

// An empty list is accepted and gives no bytes; a caller that needs a certain length, as for the
// NVRAM, checks it itself. A bad byte is reported with its index, counted from 0.
std::vector<std::uint8_t> byteList(const Json& v, const std::string& where) {
    if (!v.is_array()) fail(where, "must be a list of bytes");
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < v.size(); ++i) out.push_back(byteIn(v[i], where + "[" + std::to_string(i) + "]"));
    return out;
}

// A UTF-8 text of at most `width` characters as the terminal keeps it: code page 1254 bytes.
std::string cp1254Text(const Json& v, const std::string& where, std::size_t width) {
    if (!v.is_string()) fail(where, "must be a text");
    const std::string utf8 = v.get<std::string>();
    // The limit counts characters before the conversion, not UTF-8 bytes: "Ayşe" takes five bytes
    // in the file but is four characters and fits a width of 4.
    if (utf8Length(utf8) > width) fail(where, "is longer than " + std::to_string(width) + " characters");
    return cp1254FromUtf8(utf8);
}

// The same padded with spaces to `width`.
std::string terminalText(const Json& v, const std::string& where, std::size_t width) {
    std::string bytes = cp1254Text(v, where, width);
    // The result has exactly `width` bytes: "K1" at width 9 gets seven spaces. A text that is too
    // long has been refused above, since resize would cut it silently.
    bytes.resize(width, ' ');
    return bytes;
}

// Plain digit pairs in either case, with no separators or prefix; an empty text gives no bytes.
std::vector<std::uint8_t> hexBytes(const std::string& hex, const std::string& where) {
    // With an odd count the last substr below would return a single digit, and that would be taken
    // for a whole byte.
    if (hex.size() % 2 != 0) fail(where, "hex needs two digits a byte");
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const std::string pair = hex.substr(i, 2);
        // Has to come before stoi, which by itself skips leading blanks and takes a sign, so that
        // "+5" would pass as 5.
        if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) fail(where, "\"" + pair + "\" is not hex");
        // "A5" becomes 10 * 16 + 5 = 165; two digits give at most 255, so the cast keeps the
        // value.
        out.push_back(static_cast<std::uint8_t>(std::stoi(pair, nullptr, 16)));
    }
    return out;
}

// Faults of a terminal's own hardware: only a terminal's "faults" take them.
constexpr const char* kHardwareFaults[] = {"stuckFlashAddressLine", "nvramByteDoesNotHold", "deadKey"};

// Serves the line's faults and a terminal's. With `ofTerminal` the hardware entries are let
// through unread, for readHardwareFaults to take from the same object; for the line they stay in
// and are refused as unknown.
Faults readFaults(const Json& given, const std::string& where, bool ofTerminal = false) {
    // A copy, because the hardware entries are erased from it; the caller's object must keep them
    // for readHardwareFaults.
    Json j = given;
    // Erasing by key throws the JSON library's own exception on anything but an object, and
    // parseScenario does not catch that one. Other types are left for onlyKeys to refuse.
    if (ofTerminal && j.is_object())
        for (const char* key : kHardwareFaults) j.erase(key);
    onlyKeys(j, where, {"requestLossRate", "lossRate", "strayBytesRate", "strayBytes", "damagedCheckValueRate", "wrongAddressComplementRate",
                        "answerDelayMs", "unplugAfterRequests", "restartSilenceMs", "duplicateAnswerRate",
                        "failingPollRate"});
    // Entries not given keep the defaults of Faults. An explicit empty "strayBytes" list does
    // replace the default bytes.
    Faults f;
    if (j.contains("requestLossRate")) f.requestLossRate = rateIn(j["requestLossRate"], where + ".requestLossRate");
    if (j.contains("lossRate")) f.lossRate = rateIn(j["lossRate"], where + ".lossRate");
    if (j.contains("strayBytesRate")) f.strayBytesRate = rateIn(j["strayBytesRate"], where + ".strayBytesRate");
    if (j.contains("strayBytes")) f.strayBytes = byteList(j["strayBytes"], where + ".strayBytes");
    if (j.contains("damagedCheckValueRate"))
        f.damagedCheckValueRate = rateIn(j["damagedCheckValueRate"], where + ".damagedCheckValueRate");
    if (j.contains("wrongAddressComplementRate"))
        f.wrongAddressComplementRate = rateIn(j["wrongAddressComplementRate"], where + ".wrongAddressComplementRate");
    if (j.contains("answerDelayMs"))
        f.answerDelayMs = static_cast<int>(integerIn(j["answerDelayMs"], where + ".answerDelayMs", 0, 60000));
    // -1 is allowed so that a scenario can spell out the default, never; the upper bound of
    // 1073741824 still fits an int.
    if (j.contains("unplugAfterRequests"))
        f.unplugAfterRequests = static_cast<int>(integerIn(j["unplugAfterRequests"], where + ".unplugAfterRequests", -1, 1 << 30));
    if (j.contains("restartSilenceMs"))
        f.restartSilenceMs = static_cast<int>(integerIn(j["restartSilenceMs"], where + ".restartSilenceMs", 0, 600000));
    if (j.contains("duplicateAnswerRate"))
        f.duplicateAnswerRate = rateIn(j["duplicateAnswerRate"], where + ".duplicateAnswerRate");
    if (j.contains("failingPollRate")) f.failingPollRate = rateIn(j["failingPollRate"], where + ".failingPollRate");
    return f;
}

// These faults belong to the terminal's state, not to Faults, so they must be read before that
// state is moved into the line. There is no key check here: readFaults has already made sure that
// `j` is an object with known entries.
void readHardwareFaults(const Json& j, const std::string& where, TerminalState& t) {
    if (j.contains("stuckFlashAddressLine"))
        t.memory.stuckFlashAddressLine = static_cast<unsigned>(
            integerIn(j["stuckFlashAddressLine"], where + ".stuckFlashAddressLine", 0, 18));  // 512 KiB: 19 lines
    // A byte index, so the highest one allowed is one below the size.
    if (j.contains("nvramByteDoesNotHold"))
        t.memory.nvramByteDoesNotHold = static_cast<std::size_t>(integerIn(
            j["nvramByteDoesNotHold"], where + ".nvramByteDoesNotHold", 0, static_cast<long long>(MemoryState::kNvramSize) - 1));
    if (j.contains("deadKey")) t.basic.deadKey = byteIn(j["deadKey"], where + ".deadKey");
}

// The model is a text: the bare number 5.0 is refused like an unknown name, because both fall
// through to the one failure at the end.
Model readModel(const Json& v, const std::string& where) {
    if (v.is_string()) {
        const std::string m = v.get<std::string>();
        if (m == "5.0") return Model::Zet50;
        if (m == "2.1") return Model::Zet21;
        if (m == "3.0") return Model::Zet30;
        if (m == "andon") return Model::Andon;
    }
    fail(where, "must be \"5.0\", \"2.1\", \"3.0\" or \"andon\"");
}

// Places {offset, hex} blocks into a memory.
void readMemoryBlocks(const Json& v, const std::string& where, LazyMemory& memory) {
    // Blocks are written in list order, so where two overlap the later one wins, and bytes no
    // block covers keep what they held. If a later block fails, the earlier ones are already
    // written, but the exception discards the whole terminal state with them.
    if (!v.is_array()) fail(where, "must be a list of {\"offset\", \"hex\"} blocks");
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        onlyKeys(v[i], at, {"offset", "hex"});
        // Presence is tested before anything is read, because indexing a const JSON object with a
        // missing key is undefined behaviour.
        if (!v[i].contains("offset") || !v[i].contains("hex") || !v[i]["hex"].is_string())
            fail(at, "needs \"offset\" and \"hex\"");
        // An offset equal to the size passes here, but the next check then leaves room only for an
        // empty block.
        const auto offset = static_cast<std::size_t>(integerIn(v[i]["offset"], at + ".offset", 0, static_cast<long long>(memory.size())));
        const std::vector<std::uint8_t> bytes = hexBytes(v[i]["hex"].get<std::string>(), at + ".hex");
        // The offset is at most the memory's size by now, so the sum stays meaningful. In a memory
        // of 8 bytes, two bytes at offset 6 just fit (6 + 2 = 8), while three are refused (9 > 8).
        if (offset + bytes.size() > memory.size()) fail(at, "runs past the end of the memory (" + std::to_string(memory.size()) + " bytes)");
        std::copy(bytes.begin(), bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(offset));
    }
}

// A record's time stamp: "YYYY-MM-DD HH:MM:SS", in the years a terminal's clock keeps (2000..2099).
RecordTime recordTime(const Json& v, const std::string& where) {
    // One wording for each fault of form; a text of the right form with an impossible date gets
    // its own message below.
    const char* form = "must be a date and time \"YYYY-MM-DD HH:MM:SS\" from 2000 to 2099";
    if (!v.is_string()) fail(where, form);
    const std::string text = v.get<std::string>();
    constexpr const char* kPattern = "dddd-dd-dd dd:dd:dd";
    // The exact length of 19 is settled first, which lets the loop index the pattern with the
    // text's positions. "2026-1-05 08:30:00" fails here, being one short.
    if (text.size() != std::char_traits<char>::length(kPattern)) fail(where, form);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' in the pattern stands for a digit, and the other characters must match as they
        // are. After this loop stoi sees nothing but digits and cannot throw.
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) fail(where, form);
    }
    // Reads `n` digits from position `at`, in base 10 whatever the leading zeros: "08" is eight.
    const auto number = [&](std::size_t at, std::size_t n) { return std::stoi(text.substr(at, n)); };
    // "2026-12-15 07:58:12" becomes 2026, 12, 15, 7, 58, 12.
    RecordTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    // The month is checked before daysInMonth is asked about it, and the short circuit keeps that
    // order. 2028-02-29 passes and 2026-02-29 does not. Hours, minutes and seconds need no lower
    // bound, as digits cannot give a negative number.
    if (t.year < 2000 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > daysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
        fail(where, "\"" + text + "\" is no valid date and time from 2000 to 2099");
    return t;
}

// A record's text: UTF-8 in the file, kept as the terminal keeps it (code page 1254, not padded).
std::string recordText(const Json& v, const std::string& where) {
    // A value that is no text at all passes this line and is refused by cp1254Text. The encoding
    // is checked first because the character count and the conversion there both work on UTF-8.
    if (v.is_string() && !isValidUtf8(v.get<std::string>())) fail(where, "is not UTF-8");
    std::string bytes = cp1254Text(v, where, kFifoTextLength);
    // JSON can carry a NUL as an escape in a string, so one may really arrive here.
    if (bytes.find('\0') != std::string::npos) fail(where, "holds a NUL, which ends a record's text");
    return bytes;
}

// Covers -2147483648 to 2147483647, the whole type, so the cast keeps the value.
std::int32_t int32In(const Json& v, const std::string& where) {
    return static_cast<std::int32_t>(integerIn(v, where, INT32_MIN, INT32_MAX));
}

// One FIFO record: {"tag", "index", "time", "ints": [up to 4, null = absent], "text1", "text2",
// "kind", "value9", "values": [5], "value30", "status", "live", "badCheckByte"}; all optional.
FifoEntry readFifoEntry(const Json& j, const std::string& where) {
    // What a record leaves out keeps the default of FifoEntry, so even an empty object is a
    // record. The time, texts and numbers go through their own strict readers.
    onlyKeys(j, where, {"tag", "index", "time", "ints", "text1", "text2", "kind", "value9", "values", "value30", "status",
                        "live", "badCheckByte"});
    FifoEntry e;
    if (j.contains("tag")) e.tag = byteIn(j["tag"], where + ".tag");
    if (j.contains("index")) e.index = byteIn(j["index"], where + ".index");
    if (j.contains("time")) e.time = recordTime(j["time"], where + ".time");
    if (j.contains("ints")) {
        const Json& ints = j["ints"];
        if (!ints.is_array() || ints.size() > e.ints.size()) fail(where + ".ints", "must list up to 4 numbers (null: absent)");
        // A null skips its place without closing the gap: [1250, 3, null, 2400000] sets places 0,
        // 1 and 3 and leaves 2 as it was. A shorter list leaves the places after it alone, while 0
        // is stored as a real value.
        for (std::size_t i = 0; i < ints.size(); ++i)
            if (!ints[i].is_null()) e.ints[i] = int32In(ints[i], where + ".ints[" + std::to_string(i) + "]");
    }
    if (j.contains("text1")) e.text1 = recordText(j["text1"], where + ".text1");
    if (j.contains("text2")) e.text2 = recordText(j["text2"], where + ".text2");
    if (j.contains("kind")) e.kind = byteIn(j["kind"], where + ".kind");
    if (j.contains("value9")) e.value9 = byteIn(j["value9"], where + ".value9");
    if (j.contains("values")) {
        const Json& values = j["values"];
        // Unlike "ints", this list must be complete, and a null in it is refused because int32In
        // wants a whole number.
        if (!values.is_array() || values.size() != e.values.size()) fail(where + ".values", "must list 5 numbers");
        for (std::size_t i = 0; i < values.size(); ++i) e.values[i] = int32In(values[i], where + ".values[" + std::to_string(i) + "]");
    }
    if (j.contains("value30")) e.value30 = byteIn(j["value30"], where + ".value30");
    if (j.contains("status")) e.status = byteIn(j["status"], where + ".status");
    if (j.contains("live")) e.live = flag(j["live"], where + ".live");
    if (j.contains("badCheckByte")) e.badCheckByte = flag(j["badCheckByte"], where + ".badCheckByte");
    return e;
}

// Records are added in the order of the list. The count is checked before the first one is added,
// so the FIFO is not asked to hold more than its capacity from here.
void readFifo(const Json& v, const std::string& where, MemoryState& memory) {
    if (!v.is_array()) fail(where, "must be a list of records");
    if (v.size() > MemoryState::kFifoCapacity)
        fail(where, "a FIFO holds at most " + std::to_string(MemoryState::kFifoCapacity) + " records");
    for (std::size_t i = 0; i < v.size(); ++i) memory.addFifoRecord(readFifoEntry(v[i], where + "[" + std::to_string(i) + "]"));
}

// NVRAM is given whole, as a list of bytes; flash, EEPROM and FRAM are given as blocks laid over
// their present contents, so a scenario lists only the parts that matter to it.
void readMemory(const Json& j, const std::string& where, MemoryState& memory) {
    onlyKeys(j, where, {"nvram", "flash", "eeprom", "fram", "fifo"});
    if (j.contains("nvram")) {
        const auto bytes = byteList(j["nvram"], where + ".nvram");
        // Compared with the memory's own size, because the assignment below replaces the vector
        // and would otherwise change how large the NVRAM is.
        if (bytes.size() != memory.nvram.size()) fail(where + ".nvram", "must hold 8 bytes");
        memory.nvram = bytes;
    }
    if (j.contains("flash")) readMemoryBlocks(j["flash"], where + ".flash", memory.flash);
    if (j.contains("eeprom")) readMemoryBlocks(j["eeprom"], where + ".eeprom", memory.eeprom);
    if (j.contains("fram")) readMemoryBlocks(j["fram"], where + ".fram", memory.fram);
    if (j.contains("fifo")) readFifo(j["fifo"], where + ".fifo", memory);
}

// The events are kept in the order of the file and not sorted, which OperatorScript allows.
OperatorScript readOperator(const Json& j, const std::string& where) {
    onlyKeys(j, where, {"countsPerSecond", "events", "followsKeyPrompts"});
    OperatorScript script;
    if (j.contains("followsKeyPrompts")) script.followsKeyPrompts = flag(j["followsKeyPrompts"], where + ".followsKeyPrompts");
    if (j.contains("countsPerSecond")) {
        const Json& rates = j["countsPerSecond"];
        // One rate for each counter, or none at all: a shorter list would leave open which
        // counters it means.
        if (!rates.is_array() || rates.size() != 5) fail(where + ".countsPerSecond", "must list 5 rates");
        for (std::size_t i = 0; i < 5; ++i) {
            // The type test comes first and stops the condition there, since get<double> on a text
            // throws an exception that parseScenario does not catch. Fractions are welcome: 0.5 is
            // one count in two seconds.
            if (!rates[i].is_number() || !(rates[i].get<double>() >= 0 && rates[i].get<double>() <= kMaxCountsPerSecond))
                fail(where + ".countsPerSecond", "rates are numbers from 0 to " + std::to_string(kMaxCountsPerSecond));
            script.countsPerSecond[i] = rates[i].get<double>();
        }
    }
    if (j.contains("events")) {
        const Json& events = j["events"];
        if (!events.is_array()) fail(where + ".events", "must be a list");
        for (std::size_t i = 0; i < events.size(); ++i) {
            const std::string at = where + ".events[" + std::to_string(i) + "]";
            const Json& e = events[i];
            onlyKeys(e, at, {"at", "key", "entry", "inputs", "counter", "add"});
            // The one entry an event cannot do without; what happens then is told by one of the
            // entries tried below.
            if (!e.contains("at")) fail(at, "needs \"at\" (milliseconds after switching on)");
            OperatorEvent event;
            event.at = std::chrono::milliseconds(integerIn(e["at"], at + ".at", 0, kMaxScriptMs));
            // The entries are tried in this order, and the first one present sets the kind of the
            // event.
            if (e.contains("key")) {
                event.kind = OperatorEvent::Kind::PressKey;
                event.value = static_cast<int>(integerIn(e["key"], at + ".key", 0, 255));
            } else if (e.contains("entry")) {
                event.kind = OperatorEvent::Kind::TypeEntry;
                if (!e["entry"].is_string()) fail(at + ".entry", "must be a text");
                event.text = cp1254FromUtf8(e["entry"].get<std::string>());
            } else if (e.contains("inputs")) {
                event.kind = OperatorEvent::Kind::SetInputs;
                // One bit for each of five inputs, hence at most 31 (binary 11111); 3 sets the two
                // lowest bits and 0 clears them all.
                event.value = static_cast<int>(integerIn(e["inputs"], at + ".inputs", 0, 31));
            } else if (e.contains("counter") && e.contains("add")) {
                event.kind = OperatorEvent::Kind::AddCount;
                // Scenarios count the counters from 1 and OperatorEvent from 0, so "counter": 1 is
                // stored as 0.
                event.counter = static_cast<int>(integerIn(e["counter"], at + ".counter", 1, 5)) - 1;
                // A negative amount is allowed; the bounds are those of a 32-bit number.
                event.value = static_cast<int>(integerIn(e["add"], at + ".add", -(1LL << 31), (1LL << 31) - 1));
            } else {
                // A "counter" without "add" ends up here too, as does an "add" on its own.
                fail(at, "needs one of \"key\", \"entry\", \"inputs\", or \"counter\" with \"add\"");
            }
            script.events.push_back(event);
        }
    }
    return script;
}

// An OSD unit on the terminal's serial port: true, or {"version": TEXT}; false: none.
std::shared_ptr<OsdUnit> readOsd(const Json& j, const std::string& where) {
    // False gives a null pointer, which readTerminal stores as the terminal's device, the same as
    // no entry.
    if (j.is_boolean()) return j.get<bool>() ? std::make_shared<OsdUnit>() : nullptr;
    if (!j.is_object()) fail(where, "must be true or an object");
    onlyKeys(j, where, {"version"});
    // An empty object means the same as true.
    if (!j.contains("version")) return std::make_shared<OsdUnit>();
    const Json& v = j["version"];
    if (!v.is_string()) fail(where + ".version", "must be a text");
    const std::string version = cp1254FromUtf8(v.get<std::string>());
    // The length is taken after the conversion, in code page bytes, and not in UTF-8 bytes; the
    // text is not padded.
    if (version.size() > osd::kMaxVersionLength)
        fail(where + ".version", "is longer than " + std::to_string(osd::kMaxVersionLength) + " characters");
    return std::make_shared<OsdUnit>(version);
}

// A label printer on the terminal's serial port: true or false.
std::shared_ptr<LabelPrinter> readPrinter(const Json& j, const std::string& where) {
    // There are no settings to give, so an object is refused here, unlike for the other devices.
    return flag(j, where) ? std::make_shared<LabelPrinter>() : nullptr;
}

// A production test card on the terminal's serial port: true, or its faults
// {"rxTxShort": BOOL, "deadRelay": 1..5, "missesPulseOn": 1..5}; false: none.
std::shared_ptr<TestCard> readTestCard(const Json& j, const std::string& where) {
    if (j.is_boolean()) return j.get<bool>() ? std::make_shared<TestCard>() : nullptr;
    if (!j.is_object()) fail(where, "must be true or an object");
    onlyKeys(j, where, {"rxTxShort", "deadRelay", "missesPulseOn"});
    TestCardFaults f;
    if (j.contains("rxTxShort")) f.rxTxShort = flag(j["rxTxShort"], where + ".rxTxShort");
    // Relays and pulse channels keep their count from 1 and are passed on unchanged. 0 is refused:
    // a card without that fault leaves the entry out.
    if (j.contains("deadRelay")) f.deadRelay = static_cast<int>(integerIn(j["deadRelay"], where + ".deadRelay", 1, static_cast<long long>(card::kRelayCount)));
    if (j.contains("missesPulseOn"))
        f.missesPulseOn = static_cast<int>(integerIn(j["missesPulseOn"], where + ".missesPulseOn", 1, static_cast<long long>(card::kChannelCount)));
    return std::make_shared<TestCard>(f);
}

// A Modbus RTU energy meter on the terminal's serial port: true (model 3 at unit 1, no faults), or
// {"model": 0..5, "unit": 1..247, "splitRate": 0..1, "damagedCrcRate": 0..1}; false: none.
std::shared_ptr<ModbusMeter> readModbusMeter(const Json& j, const std::string& where, std::uint32_t seed) {
    // The seed is handed over even for plain true, so that the meter's random draws can be
    // repeated with the line's seed.
    if (j.is_boolean()) return j.get<bool>() ? std::make_shared<ModbusMeter>(ModbusMeterSettings{}, seed) : nullptr;
    if (!j.is_object()) fail(where, "must be true or an object");
    onlyKeys(j, where, {"model", "unit", "splitRate", "damagedCrcRate"});
    ModbusMeterSettings s;
    // Models count from 0, so the last one is the number of models less one.
    if (j.contains("model")) s.model = static_cast<int>(integerIn(j["model"], where + ".model", 0, meter::kModelCount - 1));
    // 0 is refused because in Modbus it is the broadcast address, which no single device answers.
    if (j.contains("unit")) s.unit = static_cast<std::uint8_t>(integerIn(j["unit"], where + ".unit", 1, meter::kHighestUnit));
    if (j.contains("splitRate")) s.splitRate = rateIn(j["splitRate"], where + ".splitRate");
    if (j.contains("damagedCrcRate")) s.damagedCrcRate = rateIn(j["damagedCrcRate"], where + ".damagedCrcRate");
    return std::make_shared<ModbusMeter>(s, seed);
}

// As in readModel, a wrong type and an unknown name share the failure at the end.
AndonLampLayout readAndonLayout(const Json& v, const std::string& where) {
    if (v.is_string()) {
        const std::string layout = v.get<std::string>();
        if (layout == "machineGroups") return AndonLampLayout::MachineGroups;
        if (layout == "machineBytes") return AndonLampLayout::MachineBytes;
    }
    fail(where, "must be \"machineGroups\" or \"machineBytes\"");
}

// One lamp change: {"at": ms, "machine": 1..20, "function": 1..8, "lit": BOOL}, every entry given.
AndonLampChange readLampChange(const Json& j, const std::string& where, std::chrono::milliseconds repeat) {
    onlyKeys(j, where, {"at", "machine", "function", "lit"});
    // Nothing falls back to the defaults of AndonLampChange, so a forgotten "lit" cannot quietly
    // turn a lamp on.
    if (!j.contains("at") || !j.contains("machine") || !j.contains("function") || !j.contains("lit"))
        fail(where, "needs \"at\", \"machine\", \"function\" and \"lit\"");
    AndonLampChange change;
    change.at = std::chrono::milliseconds(integerIn(j["at"], where + ".at", 0, kMaxScriptMs));
    // AndonCallScript requires each change to come before the script starts over. With a repeat of
    // 20000 the last moment allowed is 19999; a repeat of 0 sets no such limit.
    if (repeat.count() > 0 && change.at >= repeat)
        fail(where + ".at", std::to_string(change.at.count()) + " is not before the repeat (" +
                                std::to_string(repeat.count()) + " ms)");
    change.machine = static_cast<std::uint8_t>(
        integerIn(j["machine"], where + ".machine", 1, static_cast<long long>(BasicState::kMachines)));
    // Kept as counted from 1, like the machine; function 3 is bit 2 of the machine's byte, the
    // value 4.
    change.function = static_cast<std::uint8_t>(integerIn(j["function"], where + ".function", 1, kAndonFunctionBits));
    change.lit = flag(j["lit"], where + ".lit");
    return change;
}

// An Andon terminal's lamps: {"layout", "lamps": [changes], "repeat": ms (0: once)}.
AndonCallScript readAndon(const Json& j, const std::string& where, BasicState& basic) {
    // The layout is part of the terminal's state and goes straight into `basic`. The calls are
    // returned, because they can be set only once the terminal itself exists.
    onlyKeys(j, where, {"layout", "lamps", "repeat"});
    if (j.contains("layout")) basic.andonLayout = readAndonLayout(j["layout"], where + ".layout");
    std::chrono::milliseconds repeat{0};
    // Must be read before the lamps, since each change is checked against it.
    if (j.contains("repeat")) repeat = std::chrono::milliseconds(integerIn(j["repeat"], where + ".repeat", 0, kMaxScriptMs));
    std::vector<AndonLampChange> changes;
    if (j.contains("lamps")) {
        const Json& lamps = j["lamps"];
        if (!lamps.is_array()) fail(where + ".lamps", "must be a list");
        for (std::size_t i = 0; i < lamps.size(); ++i)
            changes.push_back(readLampChange(lamps[i], where + ".lamps[" + std::to_string(i) + "]", repeat));
    }
    return AndonCallScript(std::move(changes), repeat);
}

// Adds one terminal to `line`. Nothing is added if an entry fails before line.add; a bad operator
// script fails after it, and then the exception discards the whole line.
void readTerminal(const Json& j, const std::string& where, SimLine& line) {
    onlyKeys(j, where, {"address", "baud", "model", "hardwareIdentity", "softwareIdentity", "itVersion", "serialNumber",
                        "setupMode", "runMode", "counters", "inputs", "faults", "memory", "operator", "osd", "printer",
                        "testCard", "modbusMeter", "clockLine", "andon"});
    if (!j.contains("address")) fail(where, "needs an \"address\"");
    // 0 is refused although a line has that address: a terminal here is given 1 to 255.
    const auto address = static_cast<std::uint8_t>(integerIn(j["address"], where + ".address", 1, 255));
    std::uint32_t baud = 115200;
    if (j.contains("baud")) {
        // The wide range only keeps the number fit for 32 bits; whether it is a real line rate is
        // decided by the lookup on the next line, where a negative index means unknown.
        const long long b = integerIn(j["baud"], where + ".baud", 1, 10'000'000);
        if (baudIndexOf(static_cast<std::uint32_t>(b)) < 0) fail(where + ".baud", std::to_string(b) + " is not a line rate");
        baud = static_cast<std::uint32_t>(b);
    }
    const Model model = j.contains("model") ? readModel(j["model"], where + ".model") : Model::Zet50;
    // The model, address and rate go in first because the default state is made from them; each
    // entry read after this replaces one part of it.
    TerminalState t = defaultTerminal(model, address, baud);
    if (j.contains("hardwareIdentity")) t.hardwareIdentity = terminalText(j["hardwareIdentity"], where + ".hardwareIdentity", 20);
    if (j.contains("softwareIdentity")) t.softwareIdentity = terminalText(j["softwareIdentity"], where + ".softwareIdentity", 20);
    // Null and a missing entry differ: null empties the text, while leaving the entry out keeps
    // the default.
    if (j.contains("itVersion"))
        t.itVersion = j["itVersion"].is_null() ? "" : terminalText(j["itVersion"], where + ".itVersion", 20);
    if (j.contains("serialNumber")) t.serialNumber = terminalText(j["serialNumber"], where + ".serialNumber", 9);
    if (j.contains("setupMode")) t.setupMode = flag(j["setupMode"], where + ".setupMode");
    if (j.contains("runMode")) t.runMode = static_cast<std::uint8_t>(integerIn(j["runMode"], where + ".runMode", 0, 3));
    if (j.contains("counters")) {
        const Json& c = j["counters"];
        // All five or none, as the list is matched to the counters by position.
        if (!c.is_array() || c.size() != 5) fail(where + ".counters", "must list 5 counters");
        for (std::size_t i = 0; i < 5; ++i)
            t.basic.counters[i] = static_cast<std::int32_t>(integerIn(c[i], where + ".counters", -(1LL << 31), (1LL << 31) - 1));
    }
    if (j.contains("inputs")) t.basic.inputs = static_cast<std::uint8_t>(integerIn(j["inputs"], where + ".inputs", 0, 31));
    if (j.contains("clockLine"))
        t.basic.clockLine = static_cast<std::uint8_t>(
            integerIn(j["clockLine"], where + ".clockLine", 0, static_cast<long long>(BasicState::kDisplayLines)));
    if (j.contains("memory")) readMemory(j["memory"], where + ".memory", t.memory);
    // Stays empty unless there is an "andon" section, and waits here until the terminal exists.
    AndonCallScript calls;
    if (j.contains("andon")) {
        if (model != Model::Andon) fail(where + ".andon", "only a terminal of model \"andon\" has lamps");
        calls = readAndon(j["andon"], where + ".andon", t.basic);
    }
    // The serial port takes one device.
    if (j.contains("osd") + j.contains("printer") + j.contains("testCard") + j.contains("modbusMeter") > 1)
        fail(where, "has one serial port: \"osd\", \"printer\", \"testCard\" or \"modbusMeter\", not two");
    // The check above counts entries that are present, not those that are true, so at most one of
    // these four branches runs and none replaces another's device. Even "osd": false beside
    // "printer": true is refused.
    if (j.contains("osd")) t.basic.serialDevice = readOsd(j["osd"], where + ".osd");
    if (j.contains("printer")) t.basic.serialDevice = readPrinter(j["printer"], where + ".printer");
    if (j.contains("testCard")) t.basic.serialDevice = readTestCard(j["testCard"], where + ".testCard");
    if (j.contains("modbusMeter")) {
        if (model != Model::Zet50) fail(where + ".modbusMeter", "only a 5.0 terminal passes bytes to a meter");
        // A seed of its own, so the meter's faults do not shift the terminals' draws.
        const std::uint32_t seed = line.settings().seed * 1000u + 500u + address;
        // With the line's seed 1 and address 4 the meter's seed is 1 * 1000 + 500 + 4 = 1504. The
        // arithmetic is unsigned, so a large seed wraps round in a defined way.
        t.basic.serialDevice = readModbusMeter(j["modbusMeter"], where + ".modbusMeter", seed);
        // A terminal wired to a meter is set up to pass the meter's binary answers on as they come,
        // not cut into text lines.
        t.basic.parameters.p2 |= kP2SerialRaw;
    }
    const Faults faults = j.contains("faults") ? readFaults(j["faults"], where + ".faults", true) : Faults{};
    // Comes after readFaults, which has checked the object's entries, and before the state is
    // moved away below.
    if (j.contains("faults")) readHardwareFaults(j["faults"], where + ".faults", t);
    // The state is moved from here on, so later settings go to the terminal through the reference
    // that add returns.
    SimTerminal& terminal = line.add(std::move(t), faults);
    if (j.contains("operator")) terminal.setOperator(readOperator(j["operator"], where + ".operator"));
    // Set on each terminal, not just an Andon one; for the others the script is empty.
    terminal.setAndonCalls(std::move(calls));
}

std::unique_ptr<SimLine> buildLine(const Json& j, const std::string& name) {
    onlyKeys(j, name, {"pace", "seed", "faults", "terminals"});
    // Filled completely before the line is made from it. The seed is needed again later, when
    // readTerminal derives a meter's seed from it.
    SimLineSettings settings;
    if (j.contains("pace")) settings.pace = flag(j["pace"], name + ": pace");
    if (j.contains("seed")) settings.seed = static_cast<std::uint32_t>(integerIn(j["seed"], name + ": seed", 0, 0xFFFFFFFFLL));
    // Called without the terminal flag, so an entry such as "deadKey" is refused at this level.
    if (j.contains("faults")) settings.faults = readFaults(j["faults"], name + ": faults");
    auto line = std::make_unique<SimLine>(settings);
    // The list is required but may be empty, which gives a line without terminals.
    if (!j.contains("terminals") || !j["terminals"].is_array()) fail(name, "needs a list of \"terminals\"");
    const Json& terminals = j["terminals"];
    // A line has 255 addresses; more terminals than that is a mistake, and each costs memory.
    if (terminals.size() > kMaxTerminals)
        fail(name + ": terminals", "a line holds at most " + std::to_string(kMaxTerminals) + " terminals, not " +
                                       std::to_string(terminals.size()));
    // Addresses are not compared with each other: two terminals may share one, as the demo line
    // does with address 20 and two serial numbers.
    for (std::size_t i = 0; i < terminals.size(); ++i)
        readTerminal(terminals[i], name + ": terminals[" + std::to_string(i) + "]", *line);
    return line;
}

}  // namespace

// Returns the line, or null with `error` set; on success `error` is left as it was. `name` only
// opens the messages.
std::unique_ptr<SimLine> parseScenario(const std::string& text, const std::string& name, std::string& error) {
    // The last argument turns off the parser's exceptions, so broken JSON comes back as a
    // discarded value, tested next.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = name + ": not valid JSON";
        return nullptr;
    }
    try {
        // Only ScenarioError is turned into a message; other exceptions, such as a lack of memory,
        // pass on to the caller. A line that was half built is freed on the way, as buildLine
        // holds it in a unique_ptr.
        return buildLine(j, name);
    } catch (const ScenarioError& e) {
        error = e.message;
        return nullptr;
    }
}

// Far more than a line of 255 terminals with their memories takes.
constexpr std::size_t kScenarioFileLimit = 16 * 1024 * 1024;

std::unique_ptr<SimLine> loadScenario(const std::filesystem::path& file, std::string& error) {
    // A FIFO or a device given as the scenario is refused at once instead of blocking or filling memory.
    const SmallFileText read = readSmallFile(file, kScenarioFileLimit);
    // An empty problem text is the sign that reading worked.
    if (!read.problem.empty()) {
        error = file.string() + ": " + read.problem;
        return nullptr;
    }
    // Faults inside the scenario are reported under the bare file name, reading problems above
    // under the full path.
    return parseScenario(read.bytes, file.filename().string(), error);
}

// The text is built on the first call and lives until the program ends, so the reference stays
// valid.
const std::string& demoScenarioText() {
    // In a raw string the backslashes reach the JSON parser as they stand, so \"çizik\" is a JSON
    // escape here and not a C++ one. In both Andon scripts each lamp is put out again before the
    // repeat: machine 2's function 3 is lit from 2000 to 9000 of every 20000 ms, so a new round
    // starts with all lamps dark.
    static const std::string text = R"({
  "pace": false,
  "seed": 1,
  "terminals": [
    { "address": 1, "model": "5.0", "clockLine": 8,
      "operator": { "countsPerSecond": [2, 1, 0, 0, 0],
                    "events": [ { "at": 3000, "inputs": 1 }, { "at": 6000, "inputs": 3 }, { "at": 9000, "inputs": 0 } ] } },
    { "address": 2, "model": "5.0", "softwareIdentity": "BIOS    5.30", "counters": [120, 0, 0, 0, 0],
      "osd": { "version": "OSDZET 1.05" } },
    { "address": 3, "model": "5.0", "softwareIdentity": "BIOS    5.27", "printer": true, "clockLine": 8 },
    { "address": 4, "model": "5.0", "hardwareIdentity": "KEYZET  4.0", "softwareIdentity": "BIOS    5.27",
      "modbusMeter": { "model": 3, "unit": 1, "splitRate": 0.2 } },
    { "address": 6, "model": "5.0", "softwareIdentity": "BIOS    5.10",
      "memory": { "fifo": [
        { "kind": 1, "tag": 1, "index": 0, "time": "2026-12-15 07:58:12", "text1": "Operatör Ayşe", "ints": [1520] },
        { "kind": 2, "tag": 2, "index": 1, "time": "2026-12-15 08:30:05", "text1": "SIP-2026-118", "ints": [1536] },
        { "kind": 3, "tag": 3, "index": 2, "time": "2026-12-15 10:02:47", "text1": "Duruş: Kalıp", "ints": [1602],
          "badCheckByte": true },
        { "kind": 2, "tag": 2, "index": 3, "time": "2026-12-15 12:15:00", "text1": "SIP-2026-119", "ints": [1710] },
        { "kind": 4, "tag": 4, "index": 4, "time": "2026-12-15 15:59:58", "text1": "Vardiya Sonu", "ints": [1888] } ] } },
    { "address": 5, "model": "5.0", "memory": { "nvram": [1, 2, 3, 4, 5, 6, 7, 8] } },
    { "address": 7, "model": "2.1", "baud": 19200, "itVersion": null },
    { "address": 9, "model": "5.0", "softwareIdentity": "BIOS    5.20" },
    { "address": 10, "model": "5.0", "softwareIdentity": "BIOS    5.67", "testCard": true,
      "operator": { "followsKeyPrompts": true },
      "memory": { "fifo": [
        { "tag": 10, "index": 1, "time": "2026-12-16 06:00:00", "text1": "Operatör Çağrı", "text2": "VARDIYA-1", "ints": [0] },
        { "tag": 11, "index": 2, "time": "2026-12-16 07:12:40", "text1": "SIP-2026-120", "text2": "KALIP-07",
          "ints": [1250, 3, null, 2400000] },
        { "tag": 12, "index": 3, "time": "2026-12-16 08:45:09", "text1": "Iskarta, \"çizik\"", "ints": [1312, 5] },
        { "tag": 11, "index": 4, "time": "2026-12-16 09:30:00", "text2": "KALIP-07", "ints": [1500, 5, 77, 2400150] } ] } },
    { "address": 11, "model": "5.0", "softwareIdentity": "BIOS    5.67", "testCard": { "deadRelay": 3 },
      "operator": { "followsKeyPrompts": true } },
    { "address": 12, "model": "5.0", "setupMode": true },
    { "address": 20, "model": "5.0", "serialNumber": "K50000201" },
    { "address": 20, "model": "5.0", "serialNumber": "K50000202" },
    { "address": 30, "model": "andon", "serialNumber": "A00000030",
      "andon": { "layout": "machineGroups", "repeat": 20000, "lamps": [
        { "at": 2000, "machine": 2, "function": 3, "lit": true },
        { "at": 4000, "machine": 5, "function": 1, "lit": true },
        { "at": 6000, "machine": 11, "function": 7, "lit": true },
        { "at": 9000, "machine": 2, "function": 3, "lit": false },
        { "at": 11000, "machine": 2, "function": 1, "lit": true },
        { "at": 13000, "machine": 5, "function": 1, "lit": false },
        { "at": 14000, "machine": 17, "function": 4, "lit": true },
        { "at": 16000, "machine": 11, "function": 7, "lit": false },
        { "at": 18000, "machine": 2, "function": 1, "lit": false },
        { "at": 19000, "machine": 17, "function": 4, "lit": false } ] } },
    { "address": 31, "model": "andon", "serialNumber": "A00000031",
      "andon": { "layout": "machineBytes", "repeat": 10000, "lamps": [
        { "at": 1000, "machine": 1, "function": 8, "lit": true },
        { "at": 3000, "machine": 3, "function": 2, "lit": true },
        { "at": 6000, "machine": 1, "function": 8, "lit": false },
        { "at": 8000, "machine": 3, "function": 2, "lit": false } ] },
      "faults": { "failingPollRate": 0.1 } },
    { "address": 40, "model": "5.0",
      "faults": { "lossRate": 0.15, "damagedCheckValueRate": 0.1, "strayBytesRate": 0.05 } },
    { "address": 41, "model": "5.0",
      "faults": { "lossRate": 1, "strayBytesRate": 1 } }
  ]
}
)";
    return text;
}

// Takes the same path as a scenario file, so the text above must obey the readers' rules. Should
// it break one, the result is null and the message is dropped.
std::unique_ptr<SimLine> demoLine() {
    std::string error;
    auto line = parseScenario(demoScenarioText(), "demo line", error);
    return line;
}

}  // namespace zet::sim
