#include "core/pages/hwtest/MemoryTests.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "core/pages/hwtest/TestRun.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/OutputFile.h"
#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::uint16_t kHardware50 = 50;
constexpr std::uint8_t kStopAllInterpreters = 255;
// The terminal needs a moment after its interpreter stopped before its display takes lines.
constexpr int kAfterInterpreterStopMs = 500;
constexpr std::uint8_t kFullFramFilled = 0xFF;
constexpr std::uint8_t kFullFramCleared = 0x00;
constexpr int kDisplayLines = 8;
constexpr std::uint32_t kPasswordAddress = 0;
// The password write keeps its digits out of the packet dumps: they follow the code and the 4 address bytes.
constexpr std::size_t kPasswordRequestDataAt = 5;

// A read that went through but brought no data counts as a damaged answer: there is nothing to compare.
std::uint8_t readResult(const ZET& zet, std::uint8_t result, std::uint8_t tagCode) {
    // Without this check the fields in g_.result could still hold an earlier read, and a
    // comparison could pass on those old bytes.
    return result == kResultOk && !zet.lastAnswerCarried(tagCode) ? std::uint8_t{kResultDamagedTag} : result;
}

// What every test does around its own steps: the question, the port, the one message at the end and
// the report.
class TestRunBase {
protected:
    // The seed of random_ comes from g_.clock, so g_ must stay declared before random_: members
    // are initialised in the order of their declaration, not of this list.
    TestRunBase(ZET& zet, UiHooks& ui, std::uint8_t address, const char* name)
        : zet_(zet), g_(zet.globals()), ui_(ui), address_(address), random_(TestBytes::seededFrom(g_.clock)) {
        out_.report.test = name;
    }

    // The question (a "no" leaves the outcome as not run), then the port of the page or of zetctl.
    bool start(const std::string& question) {
        if (!ui_.confirm("", question)) return false;
        // Set before the port is opened: a port that fails counts as a run and gets its report
        // from finish(), while a refused question leaves none.
        out_.ran = true;
        const std::uint8_t step = zet_.PreparePort();
        if (step != 0) {
            fail(kResultNoAnswer, PortOpenFailureMessage(zet_, g_.comPortNumber, step));
            return false;
        }
        g_.receiveMode = kReceiveFramed;
        return true;
    }
    std::string dataLossQuestion() const {
        return std::string(g_.text(UDil::sDataLossWarning)) + "\r" + g_.text(UDil::sConfirmContinue);
    }

    // A second failure (the restore after a failed test) adds its text; the first result stays.
    void fail(std::uint8_t result, const std::string& text) {
        ui_.message(DialogKind::Error, "", text);
        if (out_.result == kResultOk) out_.result = result;
        out_.text = out_.text.empty() ? text : out_.text + "\r" + text;
    }
    void failWithResult(std::uint8_t result) { fail(result, ResultText(g_, result)); }
    void pass(const std::string& caption = "") {
        out_.passed = true;
        out_.text = g_.text(UDil::sTestFinished);
        ui_.message(DialogKind::Info, caption, out_.text);
    }
    void stopped() {
        out_.stopped = true;
        out_.text = g_.text(UDil::sProcessCancelled);
    }

    // The report of a run that started: one step, the test's last word.
    MemoryTestOutcome finish() {
        if (!out_.ran) return out_;
        // The report keeps a step on one line.
        std::string line = out_.text;
        std::replace(line.begin(), line.end(), '\r', ' ');
        out_.report.add(out_.report.test, out_.passed, line);
        // A test that Stop ended is STOPPED, not failed: the unit was not judged.
        if (out_.stopped) out_.report.stoppedAt = out_.report.test;
        identifyForReport(zet_, address_, out_.report);
        out_.reportFile = saveTestReport(g_, out_.report, out_.reportError);
        return out_;
    }

    ZET& zet_;
    ProjectGlobals& g_;
    UiHooks& ui_;
    std::uint8_t address_;
    TestBytes random_;
    MemoryTestOutcome out_;
};

class FlashEepromTest : TestRunBase {
public:
    FlashEepromTest(ZET& zet, UiHooks& ui, std::uint8_t address) : TestRunBase(zet, ui, address, kFlashTestName) {}

    MemoryTestOutcome run() {
        if (start(dataLossQuestion())) test();
        return finish();
    }

private:
    void test() {
        const std::string bytes = kFlashTestBytes;
        // Written before the version is known, since this part is the same for all hardware. The
        // old bytes at this address are not kept; the data loss question has covered that.
        const std::uint8_t written = zet_.WriteEeprom(address_, kFlashTestAddress, bytes);
        if (written != kResultOk) return failWithResult(written);
        std::uint16_t hardware = 0, software = 0;
        const std::uint8_t version = zet_.ReadVersionNumbers(address_, hardware, software);
        if (version != kResultOk) return failWithResult(version);
        // A 5.0 keeps these bytes in its flash and reads them back; a 2.1 has no read for its EEPROM.
        if (hardware == kHardware50) {
            const auto count = static_cast<std::uint8_t>(bytes.size());
            const std::uint8_t read =
                readResult(zet_, zet_.ReadFlash(address_, kFlashTestAddress, count), tag::kFlashData);
            if (read != kResultOk) return failWithResult(read);
            const auto& data = g_.result.flashData;
            // The count is compared first, so a short answer fails without a look at the bytes.
            // The cast matters where char is signed: 0xE7 is then -25 and would not equal the byte
            // 231.
            if (g_.result.flashCount != count || !std::equal(bytes.begin(), bytes.end(), data.begin(),
                                                            [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }))
                return fail(kResultOk, g_.text(UDil::sFlashReadError));
        }
        pass();
    }
};

class NvramTest : TestRunBase {
public:
    NvramTest(ZET& zet, UiHooks& ui, std::uint8_t address) : TestRunBase(zet, ui, address, kNvramTestName) {}

    MemoryTestOutcome run() {
        if (start(dataLossQuestion())) test();
        return finish();
    }

private:
    using Bytes8 = std::array<std::uint8_t, 8>;

    std::uint8_t read(Bytes8& into) {
        const std::uint8_t r = readResult(zet_, zet_.ReadNvram(address_), tag::kNvram);
        // Copied out, because the read-back later in the test fills the same field and would
        // otherwise replace the saved bytes.
        if (r == kResultOk) into = g_.result.nvramData;
        return r;
    }

    void test() {
        Bytes8 saved{}, back{}, drawn{};
        if (const std::uint8_t r = read(saved); r != kResultOk) return failWithResult(r);
        const std::vector<std::uint8_t> bytes = random_.draw(drawn.size());
        std::copy(bytes.begin(), bytes.end(), drawn.begin());
        if (const std::uint8_t r = zet_.WriteNvram(address_, drawn); r != kResultOk) return failWithResult(r);
        if (const std::uint8_t r = read(back); r != kResultOk) return failWithResult(r);
        // The test bytes stay in a faulty NVRAM: what it holds now is what the technician looks at.
        if (back != drawn) return fail(kResultOk, g_.text(UDil::sNvramReadError));
        // Reached only when the bytes came back as written. A failure here fails the test as well,
        // since the terminal's own contents are then not known to be back.
        if (const std::uint8_t r = zet_.WriteNvram(address_, saved); r != kResultOk) return failWithResult(r);
        pass();
    }
};

class FramTest : TestRunBase {
public:
    FramTest(ZET& zet, UiHooks& ui, std::uint8_t address) : TestRunBase(zet, ui, address, kFramTestName) {}

    MemoryTestOutcome run() {
        if (start(dataLossQuestion())) test();
        return finish();
    }

private:
    // Any status but 0 is a failure, the terminal's own codes 1..15 too.
    std::uint8_t read(std::vector<std::uint8_t>& into) {
        const std::uint8_t r = readResult(zet_, zet_.ReadFram(address_, kFramTestAddress, kFramTestLength), tag::kFramData);
        // Only the first kFramTestLength bytes are taken, so `back` and `drawn` have the same
        // length and the vector comparison below is purely one of bytes.
        if (r == kResultOk) into.assign(g_.result.framData.begin(), g_.result.framData.begin() + kFramTestLength);
        return r;
    }

    void test() {
        std::vector<std::uint8_t> saved, back;
        if (const std::uint8_t r = read(saved); r != kResultOk) return failWithResult(r);
        const std::vector<std::uint8_t> drawn = random_.draw(kFramTestLength);
        if (const std::uint8_t r = zet_.WriteFram(address_, kFramTestAddress, kFramTestLength, drawn); r != kResultOk)
            return failWithResult(r);
        if (const std::uint8_t r = read(back); r != kResultOk) return failWithResult(r);
        // Returns before `saved` is written, so the drawn bytes stay in the FRAM, as in the NVRAM
        // test.
        if (back != drawn) return fail(kResultOk, g_.text(UDil::sFramReadError));
        if (const std::uint8_t r = zet_.WriteFram(address_, kFramTestAddress, kFramTestLength, saved); r != kResultOk)
            return failWithResult(r);
        pass();
    }
};

class FullFramTest : TestRunBase {
public:
    FullFramTest(ZET& zet, UiHooks& ui, std::uint8_t address, const FullFramOptions& options)
        : TestRunBase(zet, ui, address, kFullFramTestName), options_(options) {}

    MemoryTestOutcome run() {
        if (start(g_.text(UDil::sDeleteItfFirst))) test();
        return finish();
    }

private:
    static std::string addressLine(std::uint32_t at) { return "\rAddr:" + std::to_string(at); }

    bool powerCycled() {
        const std::string text = g_.text(UDil::sPowerCycleZet);
        if (options_.awaitPowerCycle) return options_.awaitPowerCycle(ui_, text);
        ui_.message(DialogKind::Plain, "", text);
        return true;
    }

    // Writes `value` into every block; false when a block failed (its message shown) or Stop came.
    bool fill(std::uint8_t value) {
        const std::vector<std::uint8_t> block(kFullFramBlock, value);
        // The counter has 32 bits so that it can reach an end of 65536, where a 16-bit one would
        // wrap to 0 and never finish. It is narrowed only for the request.
        for (std::uint32_t at = kFullFramFirst; at < kFullFramEnd; at += kFullFramBlock) {
            if (!goOn()) return false;
            const std::uint8_t r = zet_.WriteFram(address_, static_cast<std::uint16_t>(at), kFullFramBlock, block);
            if (r != kResultOk) {
                fail(r, ResultText(g_, r) + addressLine(at));
                return false;
            }
        }
        return true;
    }

    bool checkFilled() {
        for (std::uint32_t at = kFullFramFirst; at < kFullFramEnd; at += kFullFramBlock) {
            if (!goOn()) return false;
            const std::uint8_t r =
                readResult(zet_, zet_.ReadFram(address_, static_cast<std::uint16_t>(at), kFullFramBlock), tag::kFramData);
            if (r != kResultOk) {
                fail(r, ResultText(g_, r) + addressLine(at));
                return false;
            }
            const auto& data = g_.result.framData;
            const auto bad = std::find_if(data.begin(), data.begin() + kFullFramBlock,
                                          [](std::uint8_t b) { return b != kFullFramFilled; });
            if (bad != data.begin() + kFullFramBlock) {
                // Names the first wrong byte, not the block: in a block at 4096 whose third byte
                // is wrong, the offset is 2 and the text ends in "Addr:4098".
                fail(kResultOk, std::string(g_.text(UDil::sFramReadError)) + addressLine(at + static_cast<std::uint32_t>(bad - data.begin())));
                return false;
            }
        }
        return true;
    }

    bool goOn() {
        // Events are handled first, so a Stop pressed during the last exchange is seen before the
        // next block is touched.
        ui_.processEvents();
        if (!ui_.stopRequested()) return true;
        stopped();
        return false;
    }

    void test() {
        zet_.StopInterpreter(address_, kStopAllInterpreters);
        g_.clock.sleepFor(std::chrono::milliseconds(kAfterInterpreterStopMs));
        const std::array<const char*, kDisplayLines> screen = {"", "      FRAM  ", "", "   FULL  TEST", "", "", "", ""};
        // The results of these lines are not looked at: a terminal that does not answer shows
        // itself at the first write of fill().
        for (int line = 0; line < kDisplayLines; ++line)
            zet_.WriteDisplayLine(address_, static_cast<std::uint8_t>(line + 1), screen[static_cast<std::size_t>(line)]);
        if (!fill(kFullFramFilled)) return;
        // The cells must keep 0xFF without power.
        if (!powerCycled()) return stopped();
        if (!checkFilled() || !fill(kFullFramCleared)) return;
        // A caption of one blank: the dialog shows no "Bilgi" above this one.
        pass(" ");
    }

    // A reference, not a copy: the caller's options must live until run() returns.
    const FullFramOptions& options_;
};

class FullFlashTest : TestRunBase {
public:
    FullFlashTest(ZET& zet, UiHooks& ui, std::uint8_t address, const FullFlashOptions& options)
        : TestRunBase(zet, ui, address, kFullFlashTestName),
          keep_(options.keepContents || !options.backupFile.empty()),
          backupFile_(options.backupFile) {}

    MemoryTestOutcome run() {
        if (start(dataLossQuestion())) {
            test();
            // Once the first erase began the kept contents go back, whatever ended the test.
            if (keep_ && eraseBegan_ && !restored_) restore();
            ui_.progress(0);
        }
        return finish();
    }

private:
    static std::uint32_t blockAddress(std::uint32_t block) { return block * kFullFlashBlock; }

    void log(const std::string& operation) { LogOperation(g_, operation, address_, lastResult_, ""); }
    void logError(int number) { log(std::string(kFullFlashLogName) + " Err:" + std::to_string(number)); }

    // "Err:3 Address:4096" and the result's text below it.
    void blockFailed(int number, std::uint32_t at, std::uint8_t r) {
        // Set before logError(), which takes the result for its log line from here.
        lastResult_ = r;
        fail(r, "Err:" + std::to_string(number) + " Address:" + std::to_string(at) + "\r" + ResultText(g_, r));
        logError(number);
    }

    void blockProgress(std::uint32_t blocksDone) {
        // The product is made in 64 bits and the division rounds down: 3 of 8 blocks give 37, and
        // 100 appears only with the last block.
        ui_.progress(Progress{static_cast<int>(blocksDone * 100ULL / kFullFlashBlocks),
                              static_cast<std::uint64_t>(blocksDone) * kFullFlashBlock, kFullFlashBytes});
        ui_.processEvents();
    }

    // Before each block: false once Stop came.
    bool goOn() {
        if (!ui_.stopRequested()) return true;
        if (!out_.stopped) {
            stopped();
            LogOperationCancelled(g_, kFullFlashLogName, address_, "");
        }
        return false;
    }

    std::uint8_t readBlock(std::uint32_t block) {
        const std::uint8_t r = readResult(
            zet_, zet_.ReadFlash(address_, blockAddress(block), static_cast<std::uint8_t>(kFullFlashBlock)), tag::kFlashData);
        // A short answer must not pass as OK, or the rest of flashData would be backed up or
        // compared as if it had just been read.
        return r == kResultOk && g_.result.flashCount != kFullFlashBlock ? std::uint8_t{kResultDamagedTag} : r;
    }

    std::uint8_t writeBlock(std::uint32_t block, const std::vector<std::uint8_t>& bytes) {
        // `bytes` must be an image of the whole flash, since the block is cut out of it at its own
        // flash address.
        const auto data = std::span<const std::uint8_t>(bytes).subspan(blockAddress(block), kFullFlashBlock);
        return zet_.WriteFlash(address_, blockAddress(block), data, static_cast<std::uint8_t>(kFullFlashBlock));
    }

    std::uint8_t eraseAll() {
        // Set before the command goes out: an erase that reports a failure may still have cleared
        // sectors, so from here on the contents must go back.
        eraseBegan_ = true;
        const std::uint8_t r = zet_.EraseFlashSectors(address_, 0, kFullFlashLastSector);
        lastResult_ = r;
        erased_ = r == kResultOk;
        return r;
    }

    // The erase takes its time in the terminal: the bar runs through while the operator may still stop.
    bool eraseProgress() {
        ui_.status(g_.text(UDil::sFlashErasing));
        // The percentage counts turns of this loop, not erased sectors. Stop is looked at in each
        // turn, so it can end the test before the next phase writes anything.
        for (int percent = 1; percent <= 100; ++percent) {
            if (!goOn()) return false;
            ui_.progress(percent);
            ui_.processEvents();
        }
        return true;
    }

    bool fileFailed(const std::string& problem) {
        fail(kResultFileCannotOpen,
             std::string(g_.text(UDil::sFileCannotCreate)) + "\r" + backupFile_.string() + ": " + problem);
        return false;
    }

    bool backUp() {
        // The file is started before the long read, so a path that cannot take it is known at once. It
        // is written beside the path and takes its name once whole: a failed read or a kill leaves the
        // file that stood there as it was.
        std::optional<WholeFile> file;
        if (!backupFile_.empty()) {
            file.emplace(backupFile_);
            if (!file->good()) return fileFailed(file->problem());
        }
        ui_.status(g_.text(UDil::sFlashBackingUp));
        backup_.assign(kFullFlashBytes, 0);
        for (std::uint32_t b = 0; b < kFullFlashBlocks; ++b) {
            if (!goOn()) return false;
            const std::uint8_t r = readBlock(b);
            if (r != kResultOk) {
                blockFailed(1, blockAddress(b), r);
                return false;
            }
            std::copy_n(g_.result.flashData.begin(), kFullFlashBlock, backup_.begin() + blockAddress(b));
            lastResult_ = r;
            blockProgress(b + 1);
        }
        if (!file) return true;
        const std::string_view bytes(reinterpret_cast<const char*>(backup_.data()), backup_.size());
        return file->write(bytes) && file->commit() ? true : fileFailed(file->problem());
    }

    void test() {
        zet_.StopInterpreter(address_, kStopAllInterpreters);
        LogOperation(g_, kFullFlashStartedLog, address_, kResultOk, "");
        // Ending here leaves eraseBegan_ false, so run() writes nothing back: the flash has only
        // been read.
        if (keep_ && !backUp()) return;

        if (const std::uint8_t r = eraseAll(); r != kResultOk) {
            fail(r, "Err:2\r" + ResultText(g_, r));
            return logError(2);
        }
        if (!eraseProgress()) return;

        ui_.status(g_.text(UDil::sFlashLoadingTestValues));
        // Keeps everything that is written, because reading starts only after the last write.
        // Checking each block at once would miss a later write that also landed in an earlier
        // block.
        std::vector<std::uint8_t> written(kFullFlashBytes);
        for (std::uint32_t b = 0; b < kFullFlashBlocks; ++b) {
            if (!goOn()) return;
            const std::vector<std::uint8_t> bytes = random_.draw(kFullFlashBlock);
            std::copy(bytes.begin(), bytes.end(), written.begin() + blockAddress(b));
            // Cleared before the write, since one that fails may still have changed cells;
            // restore() then erases again instead of writing over them.
            erased_ = false;
            const std::uint8_t r = writeBlock(b, written);
            if (r != kResultOk) return blockFailed(3, blockAddress(b), r);
            lastResult_ = r;
            blockProgress(b + 1);
        }

        ui_.status(g_.text(UDil::sFlashReadingTestValues));
        for (std::uint32_t b = 0; b < kFullFlashBlocks; ++b) {
            if (!goOn()) return;
            const std::uint8_t r = readBlock(b);
            if (r != kResultOk) return blockFailed(4, blockAddress(b), r);
            lastResult_ = r;
            const auto expected = written.begin() + blockAddress(b);
            const auto differ = std::mismatch(g_.result.flashData.begin(),
                                              g_.result.flashData.begin() + kFullFlashBlock, expected).second;
            if (differ != expected + kFullFlashBlock) {
                // `differ` points into `written`, whose index is the flash address: a block at
                // 4096 that differs in its sixth byte gives 4101.
                const auto at = static_cast<std::uint32_t>(differ - written.begin());
                fail(kResultOk, "Err:5 Address:" + std::to_string(at) + "\r" + g_.text(UDil::sDataMismatch));
                return logError(5);
            }
            blockProgress(b + 1);
        }

        // Removes the test bytes and sets erased_, so the restore can write without erasing again,
        // also when Stop comes during the progress loop below.
        if (const std::uint8_t r = eraseAll(); r != kResultOk) {
            fail(r, "Err:6 \r" + ResultText(g_, r));
            return logError(6);
        }
        if (!eraseProgress()) return;

        if (keep_) {
            if (!restore()) return;
        } else {
            // A new terminal's password; a failure here leaves the terminal without one, which its
            // setup screen then shows, so the test does not fail for it.
            const std::string& digits = g_.defaultTerminalPassword;
            std::vector<std::uint8_t> password(digits.begin(), digits.end());
            // The password is sent with an ending zero, so four digits make five bytes.
            password.push_back(0);
            // Needs its name: an unnamed temporary would be destroyed at the semicolon, before
            // WriteFlash sends the digits.
            ZET::SecretData hidden(zet_, kPasswordRequestDataAt);
            zet_.WriteFlash(address_, kPasswordAddress, password, static_cast<std::uint8_t>(password.size()));
        }
        lastResult_ = kResultOk;
        pass();
        log(kFullFlashFinishedLog);
    }

    // Writes the kept contents back (erasing first unless the flash is erased already). Never stops
    // part way: a half-restored flash is worse than a test that ends late.
    bool restore() {
        // Set at the start and not at the end: when a restore called by test() fails, run() must
        // not begin a second one.
        restored_ = true;
        ui_.status(g_.text(UDil::sFlashLoadingOldValues));
        if (!erased_) {
            if (const std::uint8_t r = eraseAll(); r != kResultOk) {
                // No block is concerned yet, so the address is given as 0. Err:7 with address 0
                // can therefore mean this erase or the write of the first block.
                blockFailed(7, 0, r);
                return false;
            }
        }
        for (std::uint32_t b = 0; b < kFullFlashBlocks; ++b) {
            // Takes the copy in memory; the backup file is not read again.
            const std::uint8_t r = writeBlock(b, backup_);
            if (r != kResultOk) {
                blockFailed(7, blockAddress(b), r);
                return false;
            }
            erased_ = false;
            blockProgress(b + 1);
        }
        return true;
    }

    bool keep_;
    std::filesystem::path backupFile_;
    std::vector<std::uint8_t> backup_;
    // What the next log line reports as its result, so it is updated before log() or logError() is
    // called.
    std::uint8_t lastResult_ = kResultOk;
    bool eraseBegan_ = false;
    bool erased_ = false;
    bool restored_ = false;
};

}  // namespace

MemoryTestOutcome runFlashEepromTest(const OperationContext& ctx, std::uint8_t address) {
    return FlashEepromTest(ctx.zet, ctx.ui, address).run();
}

MemoryTestOutcome runFullFlashTest(const OperationContext& ctx, std::uint8_t address, const FullFlashOptions& options) {
    return FullFlashTest(ctx.zet, ctx.ui, address, options).run();
}

MemoryTestOutcome runNvramTest(const OperationContext& ctx, std::uint8_t address) {
    return NvramTest(ctx.zet, ctx.ui, address).run();
}

MemoryTestOutcome runFramTest(const OperationContext& ctx, std::uint8_t address) {
    return FramTest(ctx.zet, ctx.ui, address).run();
}

MemoryTestOutcome runFullFramTest(const OperationContext& ctx, std::uint8_t address, const FullFramOptions& options) {
    return FullFramTest(ctx.zet, ctx.ui, address, options).run();
}

}  // namespace zet
