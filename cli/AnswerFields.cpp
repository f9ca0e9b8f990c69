#include "cli/AnswerFields.h"

#include "core/shell/DateTime.h"

namespace zet::cli {

namespace {

using Json = nlohmann::ordered_json;

// Serial data is raw bytes and need not be text: shown as byte values.
Json bytesOf(const std::string& raw) {
    Json out = Json::array();
    for (unsigned char c : raw) out.push_back(c);
    return out;
}

template <std::size_t N>
Json bytesOf(const std::array<std::uint8_t, N>& bytes, std::size_t count = N) {
    return Json(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)));
}

std::string dateTimeOrEmpty(DateTimeValue value) { return value == 0 ? "" : dateTimeText(value); }

Json fifoRecordJson(const FifoRecord& rec) {
    return Json{{"error", rec.error},       {"liveFlag", rec.liveFlag}, {"kind", rec.kind},
                {"tag", rec.tag},           {"index", rec.index},       {"time", dateTimeOrEmpty(rec.time)},
                {"value9", rec.value9},     {"values", rec.values},     {"value30", rec.value30},
                {"dataStr1", rec.dataStr1}, {"dataStr2", rec.dataStr2}, {"dataInt1", rec.dataInt1},
                {"dataInt2", rec.dataInt2}, {"dataInt3", rec.dataInt3}, {"dataInt4", rec.dataInt4}};
}

void addTagFields(Json& out, std::uint8_t tag, const ZET& zet, const zetResultType& r) {
    const AnswerPrivateState& p = zet.priv;
    switch (tag) {
    case 5: out["counter1"] = r.counter1; break;
    case 6: out["counter2"] = r.counter2; break;
    case 7: out["counter3"] = r.counter3; break;
    case 8: out["counter4"] = r.counter4; break;
    case 9: out["counter5"] = r.counter5; break;
    case 10: out["inputs"] = r.inputs; break;
    case 11:
        out["motor"] = r.motor;
        out["keyCode"] = r.keyCode;
        out["keyReceived"] = r.keyReceived;
        break;
    case 12:
        out["inputText"] = r.inputText;
        out["inputReceived"] = r.inputReceived;
        break;
    case 14:
        if (r.ps2Received) out["ps2Data"] = bytesOf(r.ps2Data);
        if (r.rs232Received) out["rs232Data"] = bytesOf(r.rs232Data);
        break;
    case 15: out["rs232Data"] = bytesOf(r.rs232Data); break;
    case 16: out["nvramData"] = bytesOf(r.nvramData); break;
    case 19:
        out["parameter1"] = r.parameter1;
        out["parameter2"] = r.parameter2;
        break;
    case 21:
        out["parameterText"] = p.parameterText;
        out["parameterValue"] = p.parameterValue;
        break;
    case 32:
        out["hardwareIdentity"] = r.hardwareIdentity;
        out["softwareIdentity"] = r.softwareIdentity;
        break;
    case 33: out["fifoSequence"] = p.fifoSequence; break;
    case 35: out["flashData"] = bytesOf(r.flashData); break;
    case 38:
    case 39: out["fifoRecord"] = fifoRecordJson(p.fifoRecord); break;
    case 40: out["fifoCount"] = p.fifoCount; break;
    case 51: out["parameterValue"] = p.parameterValue; break;
    case 63: out["terminalClock"] = dateTimeOrEmpty(p.terminalClock); break;
    case 65: out["itVersion"] = r.itVersion; break;
    case 73: out["screenText"] = p.screenText; break;
    case 79: out["serialNumber"] = r.serialNumber; break;
    case 80: out["event80"] = r.event80; break;
    case 83:
        out["event83Count"] = r.event83Count;
        out["event83Value"] = r.event83Value;
        break;
    case 87: out["event87Value"] = r.event87Value; break;
    case 230:
        out["parameter1"] = r.parameter1;
        out["parameter2"] = r.parameter2;
        out["parameter3"] = r.parameter3;
        out["parameter4"] = r.parameter4;
        break;
    case 253: out["framData"] = bytesOf(r.framData); break;
    default:
        if (tag >= 101 && tag <= 112) out["statusWords[" + std::to_string(tag - 100) + "]"] = r.statusWords[tag - 100];
        break;
    }
}

}  // namespace

nlohmann::ordered_json answerFields(const ZET& zet, const ProjectGlobals& g) {
    Json out = Json::object();
    if (!zet.lastHeaderValid()) return out;
    const zetResultType& r = g.result;
    out["answerAddress"] = r.answerAddress;
    out["status"] = r.status;
    out["runMode"] = g.TerminalModeText;
    if (zet.lastHadExtraByte()) out["motor"] = r.motor;
    for (std::uint8_t tag : zet.lastTags) addTagFields(out, tag, zet, r);
    return out;
}

}  // namespace zet::cli
