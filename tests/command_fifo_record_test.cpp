// Reading one FIFO record: an answer that carries no record is a failure and never hands back the
// record read before; a damaged record is a record all the same.

#include <gtest/gtest.h>

#include "support/ScriptedPort.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;

class FifoRecordRead : public test::ScriptedPortTest {
protected:
    void answerOk(const Bytes& data) { script.answerNext(test::answerFrame(5, 0, data)); }
};

// Flexible layout: flags 0, mask 0, length 8, tag 12, index 3, 0 seconds.
const Bytes kGoodRecord = {39, 0, 0, 8, 12, 3, 0, 0, 0, 0};

TEST_F(FifoRecordRead, AnAnswerWithoutARecordIsDamagedAndClearsThePreviousRecord) {
    struct Case {
        const char* what;
        Bytes data;
    };
    for (const Case& c : {Case{"no data", {}}, Case{"another tag only", {40, 7, 0}}}) {
        answerOk(kGoodRecord);
        FifoRecord record;
        ASSERT_EQ(zet.ReadFifoRecord(5, 0, record), kResultOk) << c.what;
        ASSERT_EQ(record.tag, 12);

        answerOk(c.data);
        EXPECT_EQ(zet.ReadFifoRecord(5, 1, record), kResultDamagedTag) << c.what;
        EXPECT_EQ(zet.lastResult(), kResultDamagedTag) << c.what;
        EXPECT_EQ(record.tag, 0) << c.what << ": the record read before came back";
        EXPECT_EQ(record.index, 0) << c.what;
    }
}

TEST_F(FifoRecordRead, ADamagedRecordIsReadWithItsErrorAndAFailedExchangeHandsBackAnEmptyRecord) {
    answerOk({39, 0x01});  // the check-sum error flag
    FifoRecord record;
    EXPECT_EQ(zet.ReadFifoRecord(5, 0, record), kResultOk);
    EXPECT_EQ(record.error, 1);

    answerOk(kGoodRecord);
    ASSERT_EQ(zet.ReadFifoRecord(5, 0, record), kResultOk);
    EXPECT_EQ(zet.ReadFifoRecord(5, 1, record), kResultNoAnswer);
    EXPECT_EQ(record.tag, 0);
}

}  // namespace
}  // namespace zet
