#pragma once
// Faults the simulator can put on the line or on one terminal. Rates are fractions of answers
// (0 never, 1 always), drawn from a seeded generator so that a run can be repeated.

#include <cstdint>
#include <vector>

namespace zet::sim {

struct Faults {
    double requestLossRate = 0;         // noise damages the request: the terminal never hears it
    double lossRate = 0;                // the answer is not sent
    double strayBytesRate = 0;          // `strayBytes` go on the line before the answer, or alone when it is lost
    std::vector<std::uint8_t> strayBytes = {0x00, 0x55};
    double damagedCheckValueRate = 0;   // the answer's check value is wrong
    double wrongAddressComplementRate = 0;
    int answerDelayMs = 0;              // extra time before the answer starts
    int unplugAfterRequests = -1;       // stops answering after this many requests (-1: never)
    int restartSilenceMs = 0;           // after a restart (command 9) the terminal is deaf this long
    // The terminal sends its answer twice, back to back, as terminals answering a serial-number search may.
    double duplicateAnswerRate = 0;
    // The status read (command 70) goes out with a damaged check value; other answers are sound.
    double failingPollRate = 0;
};

}  // namespace zet::sim
