// (being written)
#include "sim/state/BasicState.h"
namespace zet::sim {
void BasicState::pressKey(std::uint8_t code) { pressedKeys.push_back(code); }
void BasicState::typeEntry(const std::string& text) { keypadEntries.push_back(text); }
void BasicState::restart() {}
}  // namespace zet::sim
