#pragma once
// Scenario files: a simulated line described in JSON (terminals, their memories, faults and
// scripted operators, and the line's own settings). A built-in demo line is used when none is given.
//
// {
//   "pace": false, "seed": 1,
//   "faults": { ...line faults... },
//   "terminals": [
//     { "address": 5, "baud": 115200, "model": "5.0",          // "5.0", "2.1", "3.0" or "andon"
//       "hardwareIdentity": "KEYZET  5.0", "softwareIdentity": "BIOS    5.41",
//       "itVersion": "IT 1.07", "serialNumber": "K50000005",  // itVersion null: no table loaded
//       "setupMode": false, "runMode": 0, "counters": [0,0,0,0,0], "inputs": 0,
//       "clockLine": 8,                                     // the display line showing the clock (0: none)
//       "faults": { "requestLossRate": 0, "lossRate": 0.1, "strayBytesRate": 0, "strayBytes": [0, 85],
//                   "damagedCheckValueRate": 0, "wrongAddressComplementRate": 0,
//                   "answerDelayMs": 0, "unplugAfterRequests": -1, "restartSilenceMs": 0,
//                   "duplicateAnswerRate": 0,                // the answer goes out twice, back to back
//                   "failingPollRate": 0,                    // a poll (70) answer's check value is damaged
//                   // the terminal's own hardware (not in the line's faults):
//                   "stuckFlashAddressLine": 12, "nvramByteDoesNotHold": 3, "deadKey": 43 },
//       "memory": { "nvram": [1,2,3,4,5,6,7,8],
//                   "flash": [ { "offset": 4096, "hex": "0102AABB" } ], "eeprom": [...], "fram": [...],
//                   "fifo": [ { "tag": 2, "index": 1, "time": "2026-12-15 08:30:05",   // oldest first
//                               "ints": [1536, null, 7], "text1": "SIP-2026-118", "text2": "Ayşe",
//                               "kind": 2, "value9": 0, "values": [0,0,0,0,0], "value30": 0,  // fixed layout
//                               "status": 0, "live": true, "badCheckByte": false } ] },
//       "operator": { "countsPerSecond": [2,0,0,0,0], "followsKeyPrompts": false,  // true: presses the key
//                                                                                 // each key read asks for
//                     "events": [ { "at": 1000, "key": 13 }, { "at": 2000, "entry": "1234" },
//                                 { "at": 500, "inputs": 3 }, { "at": 100, "counter": 1, "add": 5 } ] },
//       "osd": { "version": "OSDZET 1.05" },                 // an OSD unit on the serial port (or true),
//                                                            // or "printer": true, a label printer, or
//                                                            // "testCard": true or { "rxTxShort": false,
//                                                            //   "deadRelay": 3, "missesPulseOn": 2 }, or
//                                                            // "modbusMeter" (5.0 only): true (model 3,
//                                                            //   unit 1) or { "model": 0..5, "unit": 1..247,
//                                                            //   "splitRate": 0, "damagedCrcRate": 0 }
//       // model "andon" only: how its status words lay the lamps out, and the calls on its shop floor
//       // lighting (or putting out) function 1..8 of machine 1..20, "at" on the operator's clock;
//       // "repeat" > 0 starts the calls over that often (every "at" before it). The status words show
//       // a lamp lit by the PC's function outputs (254) or by a call.
//       "andon": { "layout": "machineGroups",                 // or "machineBytes"
//                  "lamps": [ { "at": 2000, "machine": 2, "function": 3, "lit": true } ],
//                  "repeat": 20000 } } ] }

#include <filesystem>
#include <memory>
#include <string>

#include "sim/SimLine.h"

namespace zet::sim {

// Builds a line from scenario text. On an error returns nullptr and sets `error` to a message naming
// `name` and the place ("demo.json: terminals[2].baud: 12345 is not a line rate").
std::unique_ptr<SimLine> parseScenario(const std::string& text, const std::string& name, std::string& error);
std::unique_ptr<SimLine> loadScenario(const std::filesystem::path& file, std::string& error);

// The demo line: 5.0 terminals at 1..6 at 115,200 bit/s, one of each parameter family (software 5.41,
// 5.30 with an OSD unit on its serial port, 5.27, hardware 4.0 with 5.27 and a Modbus energy meter
// (ENTES EPR 04S at unit 1, one answer in five split over two polls), 5.41 again, 5.10); a 2.1
// terminal at 7 at 19,200; a terminal in setup mode at 12; two terminals on address 20; Andon terminals
// at 30 (lamps in machine groups) and 31 (a byte a machine, one poll in ten failing), whose machines
// call on a 20 s and a 10 s round; a noisy terminal at 40; and at 41 a terminal that never answers but
// puts noise on the line. Terminals 1 and 3 show their clock on display line 8, so a remote-access
// mirror of them has a screen that changes. At 10 and 11 two newly built 5.0 terminals (software 5.67)
// wait for their production test with a test card and a keypad tester; the card at 11 has a dead relay
// on input 3. The FIFOs of 6 (software 5.10, fixed record layout) and 10 (flexible layout) hold a few
// production records; the third record of 6 has a wrong check byte.
const std::string& demoScenarioText();
std::unique_ptr<SimLine> demoLine();

}  // namespace zet::sim
