#pragma once
// The desktop program's memory across starts, kept in a state file of its own (zettools.state in the
// state folder, beside the operation log) so that the six-line settings file stays as it is:
//
//   com-port=3                 the COM number last chosen on the communication page (1..9)
//   rate=115200                the rate last chosen there, in bits per second
//   folder.zet=/home/tech/bios the folder of the last file of a kind chosen in a file dialog; the kind
//                              is the first file pattern the dialog offers ("*.zet" -> zet, "*.itf"
//                              -> itf, "*.txt" -> txt, ...)
//
// UTF-8, a key=value pair a line (LF or CR LF). The file is only a convenience: a missing, unreadable,
// oversize or broken file, and any line that is not understood, are passed over without a word; the
// program then starts as it would without it. zetctl does not read it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zet {

// More than the file ever holds; a larger one is not read.
constexpr std::size_t kDesktopStateLimit = 64 * 1024;

struct DesktopState {
    std::optional<int> comPort;            // 1..9
    std::optional<std::uint32_t> rate;     // bits per second
    std::map<std::string, std::string> folders;  // kind -> folder (absolute)
    bool operator==(const DesktopState&) const = default;
};

// Reads the lines it understands; everything else is left out.
DesktopState parseDesktopState(std::string_view text);
// The file's text: the port, the rate and the folders, kinds in order. A kind or folder that cannot be
// kept on one line (a line end, "=" in a kind) is left out.
std::string formatDesktopState(const DesktopState& state);

// The state in `file`; empty when there is none or it cannot be read.
DesktopState loadDesktopState(const std::filesystem::path& file);

// The state of the running program: read once at start, written whole (a crash leaves the old file or
// the new one) each time something in it changes.
class DesktopMemory {
public:
    DesktopMemory() = default;
    explicit DesktopMemory(std::filesystem::path file) : file_(std::move(file)) {}

    // Reads the file (nothing happens for a memory without a file).
    void load();
    const DesktopState& state() const { return state_; }

    // Each saves at once when it changes something; the error text when the write failed, else empty.
    std::string rememberPort(int comPort, std::uint32_t rate);
    std::string rememberFolder(const std::string& kind, const std::string& folder);
    // The folder of the last file of `kind`; empty when none is known.
    std::string folder(const std::string& kind) const;

private:
    std::string save();

    std::filesystem::path file_;
    DesktopState state_;
};

}  // namespace zet
