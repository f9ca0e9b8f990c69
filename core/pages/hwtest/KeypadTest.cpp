/*
 * Walks the keypad through kKeypadSequence by announcing one key to the terminal and polling until
 * its code comes back. The main loop is a small state machine: lastCorrect holds the last key hit,
 * and expected is derived from it through nextKeypadKey. Key reports arrive in the shared g.result
 * during the poll at the bottom of a pass and are judged at the top of the next one. The caller's
 * KeypadTestMemory carries the last announced key from one run into the next.
 */
#include "core/pages/hwtest/KeypadTest.h"

#include <algorithm>
#include <chrono>

#include "core/pages/monitor/RemoteAccess.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::uint8_t kStopInterpreter = 255;
constexpr int kStartPauseMs = 500;
constexpr std::uint16_t kHardware21 = 21;
constexpr std::uint16_t kHardware50 = 50;
constexpr std::uint8_t kLinesOf21 = 4;
constexpr std::uint8_t kLinesOf50 = 8;
const std::string kBlankLine(20, ' ');

}  // namespace

std::optional<std::uint8_t> nextKeypadKey(std::uint8_t code) {
    const auto at = std::find(kKeypadSequence.begin(), kKeypadSequence.end(), code);
    // The end test must come first, since stepping past end() is undefined. Codes occur once in
    // the sequence, so the match is unambiguous: 204 gives 49, 57 gives 43, and 208, the last,
    // gives none.
    if (at == kKeypadSequence.end() || std::next(at) == kKeypadSequence.end()) return std::nullopt;
    return *std::next(at);
}

bool isKeypadKey(std::uint8_t code) {
    return std::find(kKeypadSequence.begin(), kKeypadSequence.end(), code) != kKeypadSequence.end();
}

KeypadTestOutcome runKeypadTest(const OperationContext& ctx, std::uint8_t address, KeypadTestMemory& memory,
                                KeypadTestView& view) {
    ZET& port = ctx.zet;
    UiHooks& ui = ctx.ui;
    ProjectGlobals& g = port.globals();
    // A reference, not a copy: the loop sees what each poll stores in g.result only through it.
    zetResultType& r = g.result;
    ui.processEvents();
    port.StopInterpreter(address, kStopInterpreter);
    port.RequestKeyRead(address, memory.expectedKey);
    g.clock.sleepFor(std::chrono::milliseconds(kStartPauseMs));

    std::uint16_t hardware = 0;
    std::uint16_t software = 0;
    std::uint8_t status = port.ReadVersionNumbers(address, hardware, software);
    view.status(status);
    KeypadTestOutcome out;
    if (status != kResultOk) {
        out.result = status;
        out.versionReadFailed = true;
        return out;
    }

    // A 5.0 takes its lines as they are; the others through the display translation.
    const auto writeLine = [&](std::uint8_t line, const std::string& text) {
        if (hardware == kHardware50) port.WriteDisplayLine(address, line, text);
        else port.WriteDisplayLineTr(address, line, text);
    };
    for (std::uint8_t line = 1; line <= kLinesOf21; ++line) port.WriteDisplayLineTr(address, line, kBlankLine);
    if (hardware == kHardware50)
        for (std::uint8_t line = kLinesOf21 + 1; line <= kLinesOf50; ++line) port.WriteDisplayLine(address, line, kBlankLine);

    const std::string pressTheKey = g.text(UDil::sPressTheKey);
    std::uint8_t lastCorrect = 0;
    std::uint8_t expected = kKeypadSequence.front();
    std::string prompt = KeyName(expected) + pressTheKey;
    bool refresh = true;
    // Drops a key report left from before the loop, which would otherwise be judged as the answer
    // to the first prompt.
    r.keyReceived = 0;
    for (;;) {
        // A terminal that restarted waits for another key (or none): announce the current one again.
        if (r.motor != memory.expectedKey) refresh = true;
        if (refresh) {
            refresh = false;
            writeLine(1, prompt);
            view.prompt(g.text(UDil::sFromTheKeypad) + prompt);
            // Kept in step with the request below, because the restart check above compares the
            // terminal's report with this value.
            memory.expectedKey = expected;
            port.RequestKeyRead(address, expected);
        }
        if (ui.stopRequested()) {
            out.stopped = true;
            return out;
        }
        if (r.keyReceived) {
            r.keyReceived = 0;
            std::uint8_t pressed = r.keyCode;
            // 102 is not in the sequence, so without this mapping the key could never match on a
            // 2.1.
            if (hardware == kHardware21 && pressed == kDelete21Code) pressed = keycode::kDelete;
            if (pressed == expected) {
                lastCorrect = expected;
                view.keyError("");
                port.WriteDisplayLineTr(address, 2, kBlankLine);
                port.WriteDisplayLineTr(address, 3, kBlankLine);
            } else {
                prompt = g.text(UDil::sKeyCodeError);
                view.keyError(prompt + g.text(UDil::sPressedKey) + KeyName(pressed));
                writeLine(2, UDil::sKeyCodeError[0]);
                port.WriteDisplayLine(address, 3, g.text(UDil::sKeyIs) + KeyName(pressed));
            }
            // Right or wrong, the next pass announces again: after a correct 200 it asks for 201,
            // after a wrong key for the same one.
            refresh = true;
        }
        // This is the previous pass's poll result, so a key is judged before a failed poll ends
        // the run.
        if (status != kResultOk) {
            ui.message(DialogKind::Error, "", ResultText(g, status));
            out.result = status;
            return out;
        }
        // lastCorrect stays 0, which is no key, until the first hit. Later passes recompute the
        // same expected key until lastCorrect moves on.
        if (isKeypadKey(lastCorrect)) {
            if (lastCorrect == kKeypadSequence.back()) {
                const std::string finished = g.text(UDil::sMembraneFinished);
                port.WriteDisplayLineTr(address, 1, finished);
                ui.message(DialogKind::Info, "", finished);
                out.finished = true;
                return out;
            }
            // Always holds a value here: lastCorrect is in the sequence and the last key has
            // already returned.
            expected = *nextKeypadKey(lastCorrect);
            prompt = KeyName(expected) + pressTheKey;
        }
        // The page's status tick: the identity for the version labels, then the poll that brings the
        // next key report.
        ui.processEvents();
        g.clock.sleepFor(std::chrono::milliseconds(kKeypadPollMs));
        port.ReadIdentity(address);
        view.versions(versionLabels(g));
        status = port.PollTerminal(address);
        view.status(status);
    }
}

}  // namespace zet
