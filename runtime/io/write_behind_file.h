#pragma once
// A file written from a thread of its own. The caller hands over full blocks
// and small changes to bytes already handed over, and goes on filling its
// next block while the writer copies the last one into the file: a save then
// costs about the longer of its encoding and the system's copy, not their
// sum. The writer does the jobs in the order they were given, so a change
// lands after the block that holds its bytes.
//
// The thread starts with the first job. When it cannot be started, each
// job is done at once in the caller's thread instead. The writer only calls
// the file layer, so nothing is thrown across the thread's edge; the first
// failed status is kept and answered by Finish. Jobs wait in a fixed ring:
// nothing is allocated once the file is set up, and a caller whose ring is
// full waits for the writer.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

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
    // BlocksWritten counts it (blocks are counted in the order handed over)
    // or Finish answers.
    void Append(const uint8_t* block, int32_t count);
    enum : int32_t { kMaxChange = 8 };
    // Changes `count` (at most kMaxChange) bytes at `position` of the file,
    // all of them handed over before; the bytes are copied.
    void Change(int32_t position, const uint8_t* bytes, int32_t count);
    // Fills `count` bytes at `to` by build(to, count, context) in the
    // writer's thread, before the jobs given after it: a block whose bytes
    // are built so is handed over after this. The build only reads what
    // nothing changes until Finish.
    using Builder = void (*)(uint8_t* to, int32_t count, const void* context);
    void Build(uint8_t* to, int32_t count, Builder build, const void* context);
    // Waits until the first `blocks` blocks handed over are in the file (or
    // failed): their memory is then the caller's again.
    void WaitForBlocks(int64_t blocks);
    // Waits until every job is done and the thread has ended; answers the
    // first failed status, 0 when everything reached the file. Jobs given
    // afterwards are done at once.
    uint32_t Finish();

private:
    struct Job {
        const uint8_t* block;  // null for a change or a build
        int32_t count;
        int32_t position;
        uint8_t bytes[kMaxChange];
        Builder build;  // a build of `count` bytes at `to`
        uint8_t* to;
        const void* context;
    };
    enum : int32_t { kRing = 64 };

    void Give(const Job& job);
    uint32_t Do(const Job& job);
    void Run();

    CBufferedFileStream* m_file;
    std::mutex m_lock;
    std::condition_variable m_work;  // a job queued, or the end asked for
    std::condition_variable m_done;  // a job done
    Job m_ring[kRing];
    int32_t m_first = 0, m_queued = 0;
    int64_t m_blocksGiven = 0, m_blocksDone = 0;
    uint32_t m_status = 0;
    bool m_ending = false;
    // No thread: not started yet, or finished, or it could not be started.
    bool m_started = false, m_inline = false;
    std::thread m_thread;
};
