/*
 * Joins the stored chunks into one new copy, without the request boundaries.
 */
#include "sim/devices/LabelPrinter.h"

namespace zet::sim {

LabelPrinter::Chunk LabelPrinter::received() const {
    Chunk all;
    // With no chunks, the result stays empty.
    for (const Chunk& chunk : chunks_) all.insert(all.end(), chunk.begin(), chunk.end());
    return all;
}

}  // namespace zet::sim
