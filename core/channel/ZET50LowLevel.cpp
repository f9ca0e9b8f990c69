// The channel table, opening and closing a channel, its statistics, status texts and log.

#include "core/channel/ZET50LowLevel.h"

#include <charconv>
#include <cstdio>

#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

// The model of an address until setModel replaces it. ChannelReadIdentity does that only after an
// answer with an identity.
constexpr std::uint8_t kDefaultModel = kModel50;
// The system message under an open failure is cut to this many characters.
constexpr std::size_t kSystemMessageLimit = 250;
constexpr const char* kChannelLogName = "channel log";

// The identity text's model part: characters 7..18 (from 1).
constexpr std::size_t kModelTextFirst = 6;
constexpr std::size_t kModelTextLength = 12;

// What the channel log says for the step that failed.
const char* openFailureText(OpenStep step) {
    // The texts begin with a space because they are put right after the port name. The steps
    // without a text of their own share the general one after the switch.
    switch (step) {
    case OpenStep::Open: return " port can not be opened.";
    case OpenStep::QueueSizes: return " buffer can not be assigned.";
    case OpenStep::ReadSettings: return " can not get port state.";
    case OpenStep::RaiseDtr: return " can not set DTR state.";
    case OpenStep::RaiseRts: return " can not set RTS state.";
    case OpenStep::ParseRate:
    case OpenStep::ApplySettings:
    case OpenStep::Timeouts:
    case OpenStep::Done: break;
    }
    return " can not set port state.";
}

// Trims what Trim() of the old program trimmed: spaces and control characters (NULs included).
std::string trimmed(const std::string& s) {
    // The casts below matter: where char is signed, the bytes of a UTF-8 letter are negative and
    // would be trimmed as if they were control characters. A text of nothing but blanks ends with
    // first equal to last and gives an empty string.
    std::size_t first = 0, last = s.size();
    while (first < last && static_cast<unsigned char>(s[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ') --last;
    return s.substr(first, last - first);
}

// An elapsed time as a time of day, "hh:mm:ss" (a channel open for more than a day starts again at 00).
std::string timeOfDayText(Clock::duration elapsed) {
    // The remainder drops whole days: 90061 seconds leave 3661, shown as 01:01:01.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() % (24 * 60 * 60);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

}  // namespace

std::string ChannelPercentText(std::uint32_t part, std::uint32_t whole) {
    // With nothing sent the share is 0 rather than a division by zero. Starting with 100.0 makes
    // the whole calculation a double, so a large count can not overflow: 1 of 3 gives "33.33".
    const double percent = whole == 0 ? 0.0 : 100.0 * part / whole;
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, percent, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(text, end) : std::string("0.00");
}

// Reads the model number from the identity text. The outer trim comes first, so leading blanks do
// not shift the position. A part " 5.0 " becomes "5.0", then "50", and the result is 50. Only the
// first dot goes, so "5.0.1" leaves "50.1", which is no number. Whatever can not be read gives
// kModel21, for which flash erasing and writing are refused.
std::uint8_t ChannelModelOfIdentity(const std::string& hardwareIdentity) {
    std::string part = trimmed(utf8Mid(trimmed(hardwareIdentity), kModelTextFirst, kModelTextLength));
    if (const auto dot = part.find('.'); dot != std::string::npos) part.erase(dot, 1);
    int value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be digits: end catches trailing characters, and ec a number too large
    // for an int.
    const bool number = !part.empty() && ec == std::errc() && end == part.data() + part.size();
    // A model is one byte; a number that cannot be one is no model either.
    if (!number || value < 0 || value > 255) return kModel21;
    return static_cast<std::uint8_t>(value);
}

// --- opvt: the object's life.

opvt::opvt(ProjectGlobals& g, int port) : g_(g), port_(port) { models_.fill(kDefaultModel); }

void opvt::log(const std::string& text) { AppendLogLines(g_, g_.home.channelLog(), kChannelLogName, text); }

bool opvt::open(SerialOpener& opener, int baudIndex) {
    openFailed_ = true;
    openFailure_.clear();
    const std::string name = "COM" + std::to_string(port_) + ":";
    log("Opened : " + name);

    auto fail = [&](OpenStep step, const std::string& systemMessage) {
        line_.reset();
        const std::string failure = name + openFailureText(step);
        const std::string message = utf8Left(systemMessage, kSystemMessageLimit);
        AppendLogLines(g_, g_.home.channelLog(), kChannelLogName, failure, {message});
        openFailure_ = failure + " " + message;
        return false;
    };

    const auto device = g_.portMap.device(port_);
    if (!device) {
        return fail(OpenStep::Open, g_.text(UDil::sChannelPortNotMapped) + std::to_string(port_) +
                                        g_.text(UDil::sChannelPortNotMappedEnd));
    }
    const bool rateInTable = baudIndex >= 0 && baudIndex < static_cast<int>(kChannelBaudRates.size());
    const std::uint32_t rate = rateInTable ? kChannelBaudRates[static_cast<std::size_t>(baudIndex)] : 0;
    OpenResult opened = opener.open(*device, rate);
    if (opened.failedStep != OpenStep::Done) return fail(opened.failedStep, opened.reasonIn(g_.languageIndex));
    // Rate 0 is no line rate; an opener that let it pass (a simulated line) must not make it usable.
    if (rate == 0) return fail(OpenStep::ApplySettings, *device + ": baud index " + std::to_string(baudIndex) +
                                                            " names no line rate");

    line_ = std::move(opened.line);
    started_ = lastReport_ = g_.clock.now();
    summary_.startTime = summary_.lastReportTime = localDateTime(g_.clock.wallNow());
    openFailed_ = false;
    return true;
}

void opvt::shutdown() {
    // The port is released first, before the report is written.
    line_.reset();
    const std::string elapsed = timeOfDayText(g_.clock.now() - started_);
    // With nothing sent there is no share to give, so the report has the time only.
    if (summary_.totalSent < 1) {
        log("Shutdown report : Time=(" + elapsed + ")");
        return;
    }
    log("Shutdown report : Time=(" + elapsed + ") Error%=(" + ChannelPercentText(summary_.totalErrors, summary_.totalSent) +
        ") Lost%=(" + ChannelPercentText(summary_.totalLost, summary_.totalSent) + ")");
}

// --- The table.

ZET50LowLevel::~ZET50LowLevel() { CloseAllChannels(); }

void ZET50LowLevel::CloseAllChannels() {
    for (int port = 0; port < kChannelSlots; ++port) CloseChannel(port);
}

// Gives nullptr for a port outside the table and for an empty slot. The table keeps ownership: the
// pointer is dead once CloseChannel or OpenChannel has run for that port.
opvt* ZET50LowLevel::channel(int port) const {
    if (port < 0 || port >= kChannelSlots) return nullptr;
    return slots_[static_cast<std::size_t>(port)].get();
}

// The check in front of each operation on a terminal. Since it lets only 1..255 through, callers
// may cast the address to one byte afterwards; without it 256 would turn into address 0.
opvt* ZET50LowLevel::channelFor(int port, int address) const {
    opvt* ch = channel(port);
    if (!ch || !ch->usable() || address < 1 || address > kChannelAddressCount) return nullptr;
    return ch;
}

bool ZET50LowLevel::OpenChannel(int port, int baudIndex) {
    openFailure_.clear();
    if (port < 0 || port >= kChannelSlots) {
        openFailure_ = "COM" + std::to_string(port) + ": no channel slot (ports 0..31)";
        return false;
    }
    // The port is held by the channel already open on it; that one goes first.
    CloseChannel(port);
    // The new channel is built outside the table and moved in only when it has opened. After a
    // failure the slot is empty, because the former channel is already closed, and no shutdown
    // report is written for the failed one.
    auto ch = std::make_unique<opvt>(g_, port);
    if (!ch->open(opener_, baudIndex)) {
        openFailure_ = ch->openFailure();
        return false;
    }
    slots_[static_cast<std::size_t>(port)] = std::move(ch);
    return true;
}

// The reason is that of the last OpenChannel call on any port, and the port given here only labels
// the text. Ask for it right after the failed open.
std::string ZET50LowLevel::ChannelOpenFailureMessage(int port) const {
    std::string text = "COM" + std::to_string(port) + "[16]" + g_.text(UDil::sCanNotOpen);
    if (!openFailure_.empty()) text += ": " + openFailure_;
    return text;
}

bool ZET50LowLevel::CloseChannel(int port) {
    opvt* ch = channel(port);
    if (!ch) return false;
    // The report needs the object's counters and start time, so it must come before the slot is
    // reset.
    ch->shutdown();
    slots_[static_cast<std::size_t>(port)].reset();
    return true;
}

bool ZET50LowLevel::ChannelStatistics(int port, ChannelStatisticsSummary& summary,
                                      ChannelAddressStatistics& perAddress) const {
    // Only the port is looked up, so the counters can be read even when the channel is no longer
    // usable. Without a channel both outputs stay as they were.
    const opvt* ch = channel(port);
    if (!ch) return false;
    summary = ch->summary();
    perAddress = ch->perAddress();
    return true;
}

std::string ZET50LowLevel::ChannelStatusText(int code, std::uint8_t languageIndex) {
    const auto text = [&](const TextPair& pair) { return std::string(pair[languageIndex]); };
    switch (code) {
    case 0: return text({"ZET Bağlantısı Çalışıyor.", "ZET Connection Working."});
    case 1: return text({"ZET'ye Bios Yüklenmeli !", "ZET Needs a Bios Load !"});
    case 2: return text({"ZET Parametre Hatalı !", "ZET Parameter Error !"});
    case 3: return text({"ZET Flash/EEprom Hatası !", "ZET Flash/EEprom Error !"});
    case 4: return text({"ZET Tanımsız Komut !", "ZET Undefined Command !"});
    case 5: return text({"ZET Gerçeklenemez İşlem !", "ZET Impossible Operation !"});
    case 7: return text({"ZET NVRam Yazma Hatası !", "ZET NVRam Write Error !"});
    case 14: return text({"ZET Bağlantısı Kopuk !", "ZET Connection Broken !"});
    case 90: return text({"ZET Sıfırlanıyor...", "ZET Resetting..."});
    case 93: return text({"Port Bağlantısı Koptu !", "Port Connection Lost !"});
    case 94: return text({"Kimlik Uyumsuz !", "Identity Mismatch !"});
    case 95: return text({"Parametreler uyumsuz !", "Parameters Mismatch !"});
    case 96: return text({"ZET ITF Uyumsuz !", "ZET ITF Mismatch !"});
    case 97: return text({"ZET ID okunamadı !", "ZET ID Could Not Be Read !"});
    case 98: return text({"ZET Model/Bios Uyumsuz !", "ZET Model/Bios Mismatch !"});
    case 99: return text({"Kanal Açık Değil !", "Channel Not Open !"});
    default: return text({"ZET Durumu Belirlenemedi !", "ZET Status Undetermined !"});
    }
}

void ZET50LowLevel::ChannelLog(const std::string& text) {
    // This needs no open channel, unlike DumpPacket, which does nothing when the slot is empty.
    AppendLogLines(g_, g_.home.channelLog(), kChannelLogName, text);
}

void ZET50LowLevel::DumpPacket(int port, const std::string& message) {
    if (opvt* ch = channel(port)) ch->dumpPacket(message);
}

bool ZET50LowLevel::ChannelTransact(int port, std::uint8_t address, std::span<const std::uint8_t> request) {
    // The channel's terminals are 1..255: address 0 reaches none of them. It is refused before anything
    // goes on the line, as every other operation refuses an address outside 1..255 (their status 99);
    // this one can only say false.
    opvt* ch = channelFor(port, address);
    if (!ch) return false;
    return ch->transact(address, request, ChannelWait::Normal);
}

std::uint8_t ZET50LowLevel::ChannelModel(int port, int address) const {
    const opvt* ch = channelFor(port, address);
    // 0 is returned when the channel is not usable or the address is outside 1..255.
    return ch ? ch->model(static_cast<std::uint8_t>(address)) : 0;
}

std::uint8_t ZET50LowLevel::ChannelLastStatusCode(int port) const {
    // Looked up without the usable check, so the last status can still be read after the line has
    // failed.
    const opvt* ch = channel(port);
    if (!ch) return kChannelNotOpen;
    return ch->lastStatusCode();
}

std::string ZET50LowLevel::ChannelScreenLine(int port, int address, int line) const {
    const opvt* ch = channelFor(port, address);
    // Lines count from 1. An empty text is returned for a line outside the display as well as for
    // a channel that is not usable.
    if (!ch || line < 1 || line > kChannelDisplayLines) return {};
    return ch->screenLine(static_cast<std::uint8_t>(address), line);
}

}  // namespace zet
