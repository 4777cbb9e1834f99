#pragma once

// A bank writer's output as bytes, for tests that build packages in memory.

#include "runtime/io/buffer_stream.h"
#include "runtime/package/bank_writer.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> BankBytes(const CBankWriter& w, bool withVersion = true) {
    CBufferStream out;
    EXPECT_EQ(w.Write(&out, withVersion), kIoOk);
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}
