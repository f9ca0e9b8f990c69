#pragma once
// What the last answer set, as JSON: the header fields once the header was valid, then the fields of
// every tag the answer carried, in the order they came.

#include <nlohmann/json.hpp>

#include "core/command/ZET.h"

namespace zet::cli {

nlohmann::ordered_json answerFields(const ZET& zet, const ProjectGlobals& g);

}  // namespace zet::cli
