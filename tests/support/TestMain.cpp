// The main of every test program: GoogleTest and GoogleMock, and after every test the registered resets of
// process-wide state, so that tests pass alone, in any order and shuffled.
#include "base/StaticResets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class ResetAfterEachTest final : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override { base::StaticResets::RunAll(); }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAfterEachTest);
    return RUN_ALL_TESTS();
}
