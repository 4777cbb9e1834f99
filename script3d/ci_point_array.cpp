/*
 * Holds a script PointArray as one flat float vector of m_count points of m_stride floats each,
 * with point i starting at float i × stride. Each member that takes values reads and checks all of
 * them through ValueArgs before Resize reallocates to exactly the size needed. The values are then
 * copied in, and m_count is updated last.
 */
#include "script3d/ci_point_array.h"

#include "script3d/ci_point_array_members.h"
#include "script3d/location.h"

#include <algorithm>
#include <new>

CIPointArray::CIPointArray(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassPointArray, true) {}

void CIPointArray::Destroy(int32_t) {
    UnlinkFromClassList();
    delete this;
}

void CIPointArray::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    // The stride comes first and must be at least 1; the values from argument 1 on are then
    // checked against it. For example, New PointArray(2, 1, 2, 3, 4) gives stride 2 and two
    // points.
    if (!IsArgDefault(in, 0)) {
        const int32_t stride = GetArgInt(in, 0);
        if (stride < 1)
            RaiseError(in, kErrorArgumentKind);
        m_stride = stride;
    }
    if (GetArgCount(in) > 1) {
        const std::vector<float> values = ValueArgs(1);
        const int32_t points = int32_t(values.size() / size_t(m_stride));
        Resize(points);
        std::copy(values.begin(), values.end(), m_values.begin());
        m_count = points;
    }
    AssignInstanceNumber();
}

void CIPointArray::CallMember(int32_t memberId) {
    static const CDispatchEntry<CIPointArray> kHandlers[] = {
        TW_MEMBER(PointArray, AddPoint),  TW_MEMBER(PointArray, InsertPoint), TW_MEMBER(PointArray, DeletePoint),
        TW_MEMBER(PointArray, GetNPoints), TW_MEMBER(PointArray, GetCoord),   TW_MEMBER(PointArray, SetPoint),
    };
    DispatchMember(this, kHandlers, memberId);
}

std::vector<float> CIPointArray::ValueArgs(int32_t index) {
    CInterpretor* in = m_interpretor;
    // n is the number of value arguments. With stride 3, index 1 and five arguments, n is 4, which
    // is not a multiple of 3, so this raises.
    const int32_t n = GetArgCount(in) - index;
    if (n <= 0 || n % m_stride != 0)
        RaiseError(in, kErrorPointCountNotMultiple);
    std::vector<float> values(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        if (IsArgDefault(in, index + i))
            RaiseError(in, kErrorObjectArgumentMissing);
        values[size_t(i)] = ToStoredFloat(GetArgDouble(in, index + i));
    }
    return values;
}

int32_t CIPointArray::IndexArg(int32_t index, int32_t limit) {
    const int32_t value = GetArgInt(m_interpretor, index);
    // The limit is inclusive: callers pass m_count to allow the end position and m_count - 1 to
    // require an existing point.
    if (IsArgDefault(m_interpretor, index) || value < 0 || value > limit)
        RaiseError(m_interpretor, kErrorArgumentKind);
    return value;
}

void CIPointArray::Resize(int64_t points) {
    // Computed in 64 bits, so a huge count fails the checks below instead of wrapping around.
    const int64_t floats = points * m_stride;
    try {
        if (floats > int64_t(m_values.max_size()) || points > INT32_MAX)
            throw std::bad_alloc();
        // Exactly the points needed: the buffer never holds spare room.
        std::vector<float> grown(static_cast<size_t>(floats));
        // Copies the kept prefix: all old floats when growing, and only the first `floats` when
        // shrinking.
        std::copy(m_values.begin(), m_values.begin() + std::min<int64_t>(floats, int64_t(m_values.size())),
                  grown.begin());
        m_values.swap(grown);
    } catch (const std::bad_alloc&) {
        RaiseError(m_interpretor, kErrorOutOfMemory);
    }
}

int32_t CIPointArray::AddPoint() {
    const std::vector<float> values = ValueArgs(0);
    const int64_t added = int64_t(values.size()) / m_stride;
    Resize(m_count + added);
    std::copy(values.begin(), values.end(), m_values.begin() + int64_t(m_count) * m_stride);
    m_count += int32_t(added);
    return 0;
}

int32_t CIPointArray::InsertPoint() {
    const int32_t at = IndexArg(0, m_count);
    const std::vector<float> values = ValueArgs(1);
    const int64_t added = int64_t(values.size()) / m_stride;
    Resize(m_count + added);
    // Later points move up, then the new ones go into the gap.
    const auto gap = m_values.begin() + int64_t(at) * m_stride;
    // For example, with stride 3 and two points, inserting one point at 1 works like this: after
    // Resize to 9 floats, floats 3 to 5 move to 6 to 8, and the new point fills 3 to 5.
    std::copy_backward(gap, m_values.begin() + int64_t(m_count) * m_stride, m_values.end());
    std::copy(values.begin(), values.end(), gap);
    m_count += int32_t(added);
    return 0;
}

int32_t CIPointArray::DeletePoint() {
    if (GetArgCount(m_interpretor) == 0 || IsArgDefault(m_interpretor, 0)) {
        // With no index, or an omitted one, the whole array is emptied and its buffer freed.
        std::vector<float>().swap(m_values);
        m_count = 0;
        return 0;
    }
    const int32_t at = IndexArg(0, m_count - 1);
    const auto gone = m_values.begin() + int64_t(at) * m_stride;
    // Later points move down over the deleted one, and Resize then drops the stale last point.
    // With stride 3 and four points, deleting point 1 moves floats 6 to 11 to 3 to 8 and keeps 9
    // floats.
    std::copy(gone + m_stride, m_values.end(), gone);
    Resize(m_count - 1);
    --m_count;
    return 0;
}

int32_t CIPointArray::GetNPoints() {
    Result(m_interpretor)->SetInt(m_count);
    return 0;
}

int32_t CIPointArray::GetCoord() {
    const int32_t index = IndexArg(0, m_count - 1);
    // Both bounds are inclusive: the point runs from 0 to m_count - 1 and the component from 0 to
    // stride - 1.
    const int32_t component = IndexArg(1, m_stride - 1);
    Result(m_interpretor)->SetDouble(GetPointCoordinate(index, component));
    return 0;
}

int32_t CIPointArray::SetPoint() {
    const int32_t at = IndexArg(0, m_count);
    const std::vector<float> values = ValueArgs(1);
    // Overwrites from `at` and may run past the end. With three points, SetPoint(2, two points)
    // grows the array to four, overwrites point 2 and fills point 3.
    const int64_t end = at + int64_t(values.size()) / m_stride;
    if (end > m_count)
        Resize(end);
    std::copy(values.begin(), values.end(), m_values.begin() + int64_t(at) * m_stride);
    m_count = int32_t(std::max<int64_t>(end, m_count));
    return 0;
}
