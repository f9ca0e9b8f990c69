#pragma once
// A scan sink for tests: keeps every row and runs a callback on each (a click on Stop, say).

#include <functional>
#include <vector>

#include "core/pages/network/NetScan2.h"

namespace zet::test {

template <class Row>
class ScanCollector final : public ScanSink<Row> {
public:
    std::vector<Row> rows;
    std::function<void(const Row&)> onRow;

    void rowFound(const Row& row) override {
        rows.push_back(row);
        if (onRow) onRow(row);
    }
};

}  // namespace zet::test
