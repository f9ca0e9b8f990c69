#pragma once
// The state file of a fast recording: what the run read from each terminal before it zeroed it, so
// that a run killed before its end (SIGKILL, a crash, a power cut of the PC) can still put the
// terminals back (`zetctl record --restore FILE`). It stands beside the record file as "FILE.restore",
// is written whole before every change the run makes on a terminal and removed once everything is
// back. Text, ASCII, CR LF:
//
//   ZETTools recording state                       the title
//   COM:3#                  \t7#\t9#\t             the record file's header: the port and the terminals
//   7 p1=55 parameters=1234,12,-,7 counters=101,200,300,400,500 nvram=0102030405060708
//
// One line per terminal that holds something the run changed, with the value to put back of each
// thing changed: numbered parameter 1, parameters 1..4, counters 1..5 ("-": not reported, left as
// it is) and the 8 NVRAM bytes in hex. What a line leaves out was not changed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pages/monitor/CounterRecording.h"

namespace zet {

// "FILE.restore" beside `recordFile`.
std::filesystem::path recordingStateFile(const std::filesystem::path& recordFile);

struct RecordingState {
    int port = 0;                // the COM number of the header
    std::vector<int> addresses;  // every terminal of the run, as the header lists them
    // Those with something to put back, each with exactly what was changed marked.
    std::vector<RecordingTerminal> terminals;
};

// The file's text for a run on `port` over `addresses`; the lines of the terminals that hold a change.
std::string recordingStateText(int port, const std::vector<int>& addresses, const std::vector<RecordingTerminal>& terminals);
// The state in `text`; none, with `error` ("line 3: ..."), for anything that is not such a file.
std::optional<RecordingState> parseRecordingState(std::string_view text, std::string& error);

}  // namespace zet
