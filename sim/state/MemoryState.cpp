// (being written)
#include "sim/state/MemoryState.h"
namespace zet::sim {
void MemoryState::restart() {}
}  // namespace zet::sim
