#pragma once
// A file written from a thread of its own. The caller hands over full blocks
// and small changes to bytes already handed over, and goes on filling its
// next block while the writer copies the last one into the file: a save then
// costs about the longer of its encoding and the system's copy, not their
// sum. Jobs are done one at a time in the order they were given, so a
// change lands after the block that holds its bytes.
//
// The caller never waits for the thread to be given a processor: where it
// would wait (a full ring, a block it wants back, Finish) it does the next
// jobs itself whenever the writer is not in the middle of one. So on a busy
// machine, where the thread may not run for a while, the file costs about
// what writing it in the caller's thread would. Finish does not wait for
// the thread to end either: the thread keeps the state it shares with the
// caller alive and ends when it next runs.
//
// The thread starts with the first job. When it cannot be started, or the
// caller may run on one processor only, each job is done at once in the
// caller's thread. The writer only calls the file
// layer and the builds it is given (which must not throw), so nothing is
// thrown across the thread's edge; the first failed status is kept and
// answered by Finish. Jobs wait in a fixed ring: nothing is allocated per
// job.
#include <cstdint>
#include <memory>

class CBufferedFileStream;

class CWriteBehindFile {
public:
    // Appends to `file` (not owned) from where it stands.
    explicit CWriteBehindFile(CBufferedFileStream* file);
    // Finish.
    ~CWriteBehindFile();
    CWriteBehindFile(const CWriteBehindFile&) = delete;
    CWriteBehindFile& operator=(const CWriteBehindFile&) = delete;

    // Appends `count` bytes at `block`. The block must stay as it is until
    // WaitForBlocks counts it (blocks are counted in the order handed over)
    // or Finish answers.
    void Append(const uint8_t* block, int32_t count);
    enum : int32_t { kMaxChange = 8 };
    // Changes `count` (at most kMaxChange) bytes at `position` of the file,
    // all of them handed over before; the bytes are copied.
    void Change(int32_t position, const uint8_t* bytes, int32_t count);
    // Fills `count` bytes at `to` by build(to, count, context), in the
    // writer's thread, before the jobs given after it: a block whose bytes
    // are built so is handed over after this. The build reads only what
    // nothing changes until Finish.
    using Builder = void (*)(uint8_t* to, int32_t count, const void* context);
    void Build(uint8_t* to, int32_t count, Builder build, const void* context);
    // Whether each job is done at once in the caller's thread as it is
    // given (no thread: the caller may run on one processor only, or the
    // thread could not be started, or Finish answered).
    bool WritesAtOnce() const { return m_inline; }
    // Blocks handed over and not yet written: a caller whose writer lags
    // can do work itself rather than give it more.
    int64_t BlocksWaiting();
    // Waits until the first `blocks` blocks handed over are in the file (or
    // failed): their memory is then the caller's again.
    void WaitForBlocks(int64_t blocks);
    // Waits until every job is done; answers the first failed status, 0
    // when everything reached the file. The file is no longer used by the
    // thread, and jobs given afterwards are done at once.
    uint32_t Finish();

    struct Shared;

private:
    struct Job;
    void Give(const Job& job);

    std::shared_ptr<Shared> m_shared;
    // No thread: not started yet, or finished, or it could not be started.
    bool m_started = false, m_inline = false;
};
