#include "core/pages/parameters/AndonConfig.h"

#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

// A result above this is the exchange's own failure: the answer, if any, cannot be trusted.
constexpr std::uint8_t kHighestTerminalStatus = 15;

void showFailure(ProjectGlobals& g, UiHooks& ui, std::uint8_t result) {
    if (result != kResultOk) ui.message(DialogKind::Error, "", ResultText(g, result));
}

// The lamp words of the last status answer; words the answer did not carry are dark.
AndonLampWords lampWordsOfAnswer(const ZET& port) {
    const zetResultType& r = port.globals().result;
    AndonLampWords words{};
    // Entry 0 is status word 1, so i = 6 takes statusWords[7]. Each word is checked by itself: a
    // short answer darkens just the lamps of its absent words.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (port.lastAnswerCarried(static_cast<std::uint8_t>(tag::kStatusWord1 + i))) words[i] = r.statusWords[1 + i];
    return words;
}

// The questions before a change of address ("%1" the address now, "%2" the new one or the highest).
constexpr TextPair kAddressQuestion{"ZET Adresi %1 olan AndonZET'in adresi %2 yapılacak.",
                                    "The AndonZET at address %1 gets the address %2."};
constexpr TextPair kRandomAddressQuestion{"ZET Adresi %1 olan AndonZET 1 ile %2 arasında rastgele bir adres alacak.",
                                          "The AndonZET at address %1 draws a random address from 1 to %2."};
constexpr TextPair kAddressTakenWarning{"Dikkat: %1 adresinde cevap veren bir ZET var; iki ZET aynı adreste kalır.",
                                        "Warning: a terminal already answers at address %1; two terminals would share it."};

// How the address buttons and "Parametre Ayarla" ended.
constexpr TextPair kNewAddressReadBack{"Adres ayarlandı; %1 adresinde okunan: %2", "Address set; read back at %1: %2"};
constexpr TextPair kNewAddressSilent{"Adres gönderildi; %1 adresinde cevap yok (%2)", "Address sent; no answer at %1 (%2)"};
constexpr TextPair kRandomAddressAsked{"Rastgele adres istendi (1..%1); yeni adresi ağ taraması bulur",
                                       "Random address asked for (1..%1); a network scan finds the new address"};
constexpr TextPair kParametersSet{"Parametreler ayarlandı: melodiler, time-out'lar ve süreler (FRAM %1)",
                                  "Parameters set: melodies, time-outs and durations (FRAM %1)"};

// `text` with "%1" and "%2" replaced.
std::string filled(std::string text, const std::string& first, const std::string& second = "") {
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"%1", first}, {"%2", second}})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    return text;
}

}  // namespace

AndonWatcher::AndonWatcher(ZET& port, AndonVariant variant, AndonMemory& memory)
    : port_(port),
      variant_(variant),
      ticks_(memory.ticks(variant)),
      drawn_(static_cast<std::size_t>(andonGroupCount(variant)), 0) {}

VersionLabels AndonWatcher::refreshIdentity(std::uint8_t address) {
    port_.ReadIdentity(address);
    return versionLabels(port_.globals());
}

AndonTick AndonWatcher::tick(std::uint8_t address) {
    AndonTick out;
    // Ticks 1 to 20 fall through; the 21st raises the counter to 21, reads the identity and starts
    // again from 0. Calling refreshIdentity directly does not restart the count.
    if (++ticks_ > kAndonTicksBetweenIdentities) {
        ticks_ = 0;
        out.versions = refreshIdentity(address);
    }
    port_.ReadInputs(address);
    // The status poll must be the last exchange before lampWordsOfAnswer, because that asks the
    // port what its last answer carried.
    out.statusResult = port_.PollTerminal(address);
    out.statusText = ResultText(port_.globals(), out.statusResult);
    // Codes 1 to 15 draw as well, since the terminal itself sent them. Above 15 the Zet variant
    // draws all-zero words, which lists just the groups that were lit.
    if (out.statusResult <= kHighestTerminalStatus) draw(lampWordsOfAnswer(port_), out);
    else if (variant_ == AndonVariant::Zet) draw(AndonLampWords{}, out);
    return out;
}

void AndonWatcher::draw(const AndonLampWords& words, AndonTick& out) {
    out.lampsDrawn = true;
    for (int group = 0; group < static_cast<int>(drawn_.size()); ++group) {
        const std::uint32_t value = andonGroupValue(variant_, words, group);
        std::uint32_t& drawn = drawn_[static_cast<std::size_t>(group)];
        // Comparing with the value last drawn keeps an unchanged group out of the repaint list;
        // lampsDrawn is true even when that list stays empty.
        if (value == drawn) continue;
        drawn = value;
        out.changes.push_back({group, value});
    }
}

std::vector<AndonGroupChange> AndonWatcher::putOut() {
    AndonTick out;
    draw(AndonLampWords{}, out);
    return out.changes;
}

bool AndonWatcher::lampLit(int lamp) const {
    const int bits = variant_ == AndonVariant::Zet ? 32 : 8;
    const int index = lamp - 1;
    if (index < 0 || index >= andonLampCount(variant_)) return false;
    // Lamp 33 has index 32: bit 0 of group 1 in Zet, bit 0 of group 4 in Seri. This reads what was
    // drawn, not the latest answer.
    return (drawn_[static_cast<std::size_t>(index / bits)] >> (index % bits) & 1u) != 0;
}

AndonOutputOutcome AndonOutputs::change(const OperationContext& ctx, std::uint8_t address, int box, bool on) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = port.globals();
    AndonOutputOutcome out;
    if (box < 1 || box > andonOutputCount(variant_)) {
        out.result = kResultIncorrectInput;
        return out;
    }
    if (!confirmed_) {
        if (!ui.confirm("", std::string(g.text(UDil::sAndonFirstOutputQuestion)) + "\r" + g.text(UDil::sConfirmContinue))) {
            out.stopped = true;
            return out;
        }
        confirmed_ = true;
    }
    setAndonOutput(image_, variant_, box, on);
    out.result = port.WriteAndonParameters(address, static_cast<std::uint8_t>(image_.size()), image_);
    out.reachedTerminal = true;
    showFailure(g, ui, out.result);
    return out;
}

AndonAddressOutcome setAndonAddress(const OperationContext& ctx, std::uint8_t address, AndonAddressMode mode,
                                    std::uint8_t newAddress) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = port.globals();
    AndonAddressOutcome out;
    if (newAddress == 0 || mode == AndonAddressMode::BySerial) {
        out.result = kResultIncorrectInput;
        return out;
    }
    const std::string from = std::to_string(address);
    const std::string to = std::to_string(newAddress);
    std::string question;
    if (mode == AndonAddressMode::Direct) {
        question = filled(g.text(kAddressQuestion), from, to);
        if (newAddress != address && port.PollTerminal(newAddress) <= kHighestTerminalStatus) {
            out.newAddressAnswered = true;
            question += "\r" + filled(g.text(kAddressTakenWarning), to);
        }
    } else {
        question = filled(g.text(kRandomAddressQuestion), from, to);
    }
    if (!ui.confirm("", question + "\r" + g.text(UDil::sConfirmContinue))) {
        out.stopped = true;
        return out;
    }
    out.result = port.SetAndonAddress(address, static_cast<std::uint8_t>(mode), newAddress, "");
    out.reachedTerminal = true;
    LogOperation(g, kAndonAddressLogName, address, out.result,
                 (mode == AndonAddressMode::Direct ? "Yeni Adres:" : "Rastgele Adres:1-") + to);
    showFailure(g, ui, out.result);
    if (out.result == kResultOk && mode == AndonAddressMode::Direct) {
        out.readBackResult = port.ReadIdentity(newAddress);
        if (out.readBackResult == kResultOk) out.readBackHardware = versionLabels(g).hardware;
    }
    return out;
}

std::string andonAddressEnding(const ProjectGlobals& g, const AndonAddressOutcome& outcome, AndonAddressMode mode,
                               std::uint8_t newAddress) {
    if (!outcome.succeeded()) return outcomeText(g, outcome);
    const std::string to = std::to_string(newAddress);
    if (mode == AndonAddressMode::Random) return filled(g.text(kRandomAddressAsked), to);
    if (outcome.readBackResult != kResultOk)
        return filled(g.text(kNewAddressSilent), to, ResultText(g, outcome.readBackResult));
    return filled(g.text(kNewAddressReadBack), to, outcome.readBackHardware);
}

std::string andonParametersEnding(const ProjectGlobals& g, std::uint8_t result) {
    if (result != kResultOk) return ResultText(g, result);
    return filled(g.text(kParametersSet), std::to_string(kAndonParameterAddress));
}

AndonSearchOutcome searchAndonBySerial(const OperationContext& ctx, std::uint8_t newAddress, const std::string& serial,
                                       std::uint8_t from) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = port.globals();
    AndonSearchOutcome out;
    if (newAddress == 0 || utf8Length(serial) != kAndonSerialLength) {
        out.refused = true;
        ui.message(DialogKind::Error, "", g.text(UDil::sAndonSerialLengthError));
        return out;
    }
    for (int address = from; address <= kAndonLastSearchAddress; ++address) {
        ui.status(std::to_string(address) + g.text(UDil::sAndonSearchProgress));
        ui.processEvents();
        if (ui.stopRequested()) {
            out.stopped = true;
            break;
        }
        const auto at = static_cast<std::uint8_t>(address);
        const std::uint8_t result = port.SetAndonAddress(at, static_cast<std::uint8_t>(AndonAddressMode::BySerial), newAddress, serial);
        ++out.requestsSent;
        if (result == kResultOk) {
            out.foundAt = at;
            ui.message(DialogKind::Info, g.text(UDil::sInfoTitle), g.text(UDil::sAndonAddressSet));
            return out;
        }
        if (port.lineLost()) break;
    }
    ui.status(g.text(UDil::sAndonSearchCaption));
    if (!out.stopped) ui.message(DialogKind::Error, "", port.lineLost() ? LineLostText(g, g.comPortNumber) : g.text(UDil::sAndonSerialNotFound));
    return out;
}

std::uint8_t writeAndonParameters(const OperationContext& ctx, std::uint8_t address,
                                  const AndonParameters& parameters) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    const auto block = andonParameterBlock(parameters);
    const std::uint8_t result = port.WriteFram(address, kAndonParameterAddress, static_cast<std::uint8_t>(block.size()), block);
    showFailure(port.globals(), ui, result);
    return result;
}

std::optional<AndonParameters> readAndonParameters(const OperationContext& ctx, std::uint8_t address) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = port.globals();
    g.result.framData.fill(0);
    std::uint8_t result = port.ReadFram(address, kAndonParameterAddress, kAndonParameterReadBytes);
    // An answer without its bytes would show the zeros left in the record as the terminal's values.
    if (result == kResultOk && !port.lastAnswerCarried(tag::kFramData)) result = kResultDamagedTag;
    showFailure(g, ui, result);
    if (result != kResultOk) return std::nullopt;
    return andonParametersFromBlock(g.result.framData);
}

}  // namespace zet
