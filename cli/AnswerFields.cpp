/*
 * Turns the latest answer into JSON without talking to the terminal: it only reads what earlier
 * calls left in ZET and in the shared ProjectGlobals result. answerFields checks the header first,
 * then walks the list of tags and hands each one to addTagFields, which picks the stored values
 * belonging to that tag. Some values come from the shared result and others from ZET's private
 * state, so call it before another exchange changes either of them.
 */
#include "cli/AnswerFields.h"

#include "core/protocol/ProtocolCatalogue.h"

#include "core/shell/DateTime.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

// Serial data is raw bytes and need not be text: shown as byte values.
Json bytesOf(const std::string& raw) {
    // The loop variable is unsigned so that a byte such as 0xE7 appears as 231, not as a negative
    // number where char is signed. An empty string gives an empty array.
    Json out = Json::array();
    for (unsigned char c : raw) out.push_back(c);
    return out;
}

// count must not exceed N, because the end iterator is built from it unchecked. When it is left
// out the whole array is shown.
template <std::size_t N>
Json bytesOf(const std::array<std::uint8_t, N>& bytes, std::size_t count = N) {
    return Json(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)));
}

std::string dateTimeOrEmpty(DateTimeValue value) { return value == 0 ? "" : dateTimeText(value); }

// Every key is written whatever the record holds, so all records have the same shape; a time of 0
// becomes empty text.
Json fifoRecordJson(const FifoRecord& rec) {
    return Json{{"error", rec.error},       {"liveFlag", rec.liveFlag}, {"kind", rec.kind},
                {"tag", rec.tag},           {"index", rec.index},       {"time", dateTimeOrEmpty(rec.time)},
                {"value9", rec.value9},     {"values", rec.values},     {"value30", rec.value30},
                {"dataStr1", rec.dataStr1}, {"dataStr2", rec.dataStr2}, {"dataInt1", rec.dataInt1},
                {"dataInt2", rec.dataInt2}, {"dataInt3", rec.dataInt3}, {"dataInt4", rec.dataInt4}};
}

// Values are assigned by key, so a repeated tag overwrites its earlier value but keeps its first
// position, since ordered_json remembers insertion order. A tag without a case adds nothing.
void addTagFields(Json& out, std::uint8_t answerTag, const ZET& zet, const zetResultType& r) {
    const AnswerPrivateState& p = zet.priv;
    switch (answerTag) {
    case tag::kCounter1: out["counter1"] = r.counter1; break;
    case tag::kCounter2: out["counter2"] = r.counter2; break;
    case tag::kCounter3: out["counter3"] = r.counter3; break;
    case tag::kCounter4: out["counter4"] = r.counter4; break;
    case tag::kCounter5: out["counter5"] = r.counter5; break;
    case tag::kInputs: out["inputs"] = r.inputs; break;
    case tag::kKey:
        out["motor"] = r.motor;
        out["keyCode"] = r.keyCode;
        out["keyReceived"] = r.keyReceived;
        break;
    case tag::kKeypadEntry:
        out["inputText"] = r.inputText;
        out["inputReceived"] = r.inputReceived;
        break;
    case tag::kSerialText:
        // One tag serves two serial sources, so the received flags decide which of them is shown.
        if (r.ps2Received) out["ps2Data"] = bytesOf(r.ps2Data);
        if (r.rs232Received) out["rs232Data"] = bytesOf(r.rs232Data);
        break;
    case tag::kSerialBytes: out["rs232Data"] = bytesOf(r.rs232Data); break;
    case tag::kNvram: out["nvramData"] = bytesOf(r.nvramData); break;
    case tag::kParameters:
        out["parameter1"] = r.parameter1;
        out["parameter2"] = r.parameter2;
        break;
    case tag::kParameterText:
        out["parameterText"] = p.parameterText;
        out["parameterValue"] = p.parameterValue;
        break;
    case tag::kIdentity:
        out["hardwareIdentity"] = r.hardwareIdentity;
        out["softwareIdentity"] = r.softwareIdentity;
        break;
    case tag::kFifoSequence: out["fifoSequence"] = p.fifoSequence; break;
    case tag::kFlashData: out["flashData"] = bytesOf(r.flashData); break;
    case tag::kFixedFifoRecord:
    case tag::kFlexibleFifoRecord: out["fifoRecord"] = fifoRecordJson(p.fifoRecord); break;
    case tag::kFifoCount: out["fifoCount"] = p.fifoCount; break;
    // Shares its key with kParameterText; if an answer carries both tags, the later one does not
    // add a second entry.
    case tag::kParameterByte: out["parameterValue"] = p.parameterValue; break;
    case tag::kClock: out["terminalClock"] = dateTimeOrEmpty(p.terminalClock); break;
    case tag::kItVersion: out["itVersion"] = r.itVersion; break;
    case tag::kScreen: out["screenText"] = p.screenText; break;
    case tag::kSerialNumber: out["serialNumber"] = r.serialNumber; break;
    case tag::kEvent80: out["event80"] = r.event80; break;
    case tag::kEvent83:
        out["event83Count"] = r.event83Count;
        out["event83Value"] = r.event83Value;
        break;
    case tag::kEvent87: out["event87Value"] = r.event87Value; break;
    case tag::kParametersExt:
        out["parameter1"] = r.parameter1;
        out["parameter2"] = r.parameter2;
        out["parameter3"] = r.parameter3;
        out["parameter4"] = r.parameter4;
        break;
    case tag::kFramData: out["framData"] = bytesOf(r.framData); break;
    default:
        // The range test relies on the status word tags being consecutive. Words are counted from
        // 1 in both the label and the array: the third tag gives word 3, shown as statusWords[3]
        // and read from element 3.
        if (answerTag >= tag::kStatusWord1 && answerTag <= tag::kStatusWord12) {
            const int word = answerTag - tag::kStatusWord1 + 1;
            out["statusWords[" + std::to_string(word) + "]"] = r.statusWords[static_cast<std::size_t>(word)];
        }
        break;
    }
}

}  // namespace

nlohmann::ordered_json answerFields(const ZET& zet, const ProjectGlobals& g) {
    Json out = Json::object();
    // Without a valid header the caller gets an empty object, never null, and no tag is looked at.
    if (!zet.lastHeaderValid()) return out;
    const zetResultType& r = g.result;
    out["answerAddress"] = r.answerAddress;
    out["status"] = r.status;
    out["runMode"] = g.TerminalModeText;
    // The header's extra byte carries the motor value, so it is shown even when no key tag
    // follows.
    if (zet.lastHadExtraByte()) out["motor"] = r.motor;
    for (std::uint8_t tag : zet.lastTags) addTagFields(out, tag, zet, r);
    return out;
}

}  // namespace zet::cli
