#pragma once
// Typed fields of a byte buffer: 16-bit words, 32-bit longs, floats and
// doubles stored at a byte offset in one of three byte orders (the orders of
// runtime/io/byte_order.h: 1 big-endian, 2 little-endian, 3 the PDP order of
// 16-bit halves). Reads convert from the buffer's order to the value, writes
// from the value to the buffer's order, so a field written in one order and
// read in the same order gives the value back on any host.
//
// Floats and doubles move as their bit patterns (no trip through the FPU), so
// a NaN keeps its payload.
#include <cstdint>

enum BinaryByteOrder : int { kOrderBigEndian = 1, kOrderLittleEndian = 2, kOrderPdp = 3 };

// True when a field of `width` bytes at `offset` lies wholly inside a buffer
// of `size` bytes: a negative offset, or one whose end passes the size, does
// not fit (the sum is taken without wrapping).
bool FieldFits(uint32_t size, int32_t offset, uint32_t width);

uint16_t ReadWordField(const uint8_t* at, int order);
uint32_t ReadLongField(const uint8_t* at, int order);
uint32_t ReadFloatBits(const uint8_t* at, int order);
uint64_t ReadDoubleBits(const uint8_t* at, int order);
double ReadFloatField(const uint8_t* at, int order);   // the float widened
double ReadDoubleField(const uint8_t* at, int order);

void WriteWordField(uint8_t* at, uint16_t value, int order);
void WriteLongField(uint8_t* at, uint32_t value, int order);
void WriteFloatField(uint8_t* at, float value, int order);
void WriteDoubleField(uint8_t* at, double value, int order);

// The range checks of the buffer's block moves. Each answers false for any
// negative argument and for a range that does not lie inside the buffer
// (sums taken without wrapping).
// Moving count bytes from one offset to another within a buffer of `size`.
bool MoveRangeFits(uint32_t size, int32_t from, int32_t to, int32_t count);
// Copying from a source of `size` bytes at sourceOffset: the count clamped to
// what follows the offset (false when the offset is not inside the source),
// and the size the destination needs to take it at destinationOffset (false
// when that passes INT32_MAX).
bool CopyRange(uint32_t size, int32_t sourceOffset, int32_t destinationOffset, int32_t count,
               uint32_t* clampedCount, uint32_t* neededSize);
