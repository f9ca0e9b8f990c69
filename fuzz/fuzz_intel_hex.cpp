// The Intel HEX reader and the DI condition blocks of what it read: any bytes give a result, never a
// crash; a good file's image ends within 64 KiB and its blocks lie within the condition table.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/formats/IntelHex.h"
#include "core/pages/memory/DiCondition.h"

using namespace zet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    HexImage image;
    const HexRead read = readIntelHex(in, image);
    if (image.bytes.size() != HexImage::kSize || image.end > HexImage::kSize) std::abort();
    if (read.ok()) {
        for (std::uint16_t block : diConditionBlocks(image))
            if (block < kDiConditionFirst || block + kDiConditionBlockBytes > HexImage::kSize) std::abort();
    }
    return 0;
}
