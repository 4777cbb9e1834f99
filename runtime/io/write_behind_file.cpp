#include "runtime/io/write_behind_file.h"

#include "runtime/base/os_processors.h"
#include "runtime/io/buffered_file_stream.h"

#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

struct CWriteBehindFile::Job {
    const uint8_t* block;  // a block to append, else a change or a build
    int32_t count;
    int32_t position;  // a change's
    uint8_t bytes[kMaxChange];
    Builder build;  // a build of `count` bytes at `to`
    uint8_t* to;
    const void* context;
};

// What the caller and the thread share; the thread holds it as long as it
// runs, which may be after the caller is gone.
struct CWriteBehindFile::Shared {
    explicit Shared(CBufferedFileStream* f) : file(f) {}

    enum : int32_t { kRing = 64 };
    CBufferedFileStream* file;
    std::mutex lock;
    std::condition_variable work;  // a job to be done, or the end asked for
    std::condition_variable done;  // a job done
    Job ring[kRing];
    int32_t first = 0, queued = 0;
    bool running = false;  // the first job is being done, by either thread
    bool ending = false;
    int64_t blocksGiven = 0, blocksDone = 0;
    uint32_t status = 0;

    uint32_t Do(const Job& job) {
        if (job.build) {
            job.build(job.to, job.count, job.context);
            return 0;
        }
        return job.block ? file->WriteDirect(job.block, job.count) : file->Overwrite(job.position, job.bytes, job.count);
    }
    // After a failure the rest is dropped: the file is incomplete either
    // way, and a failing disk is not asked again for every block.
    void Note(const Job& job, uint32_t result) {
        if (status == 0) status = result;
        if (job.block) ++blocksDone;
    }
    // With the lock held: does the first job queued, without the lock.
    void DoFirst(std::unique_lock<std::mutex>& held) {
        const Job job = ring[first];
        const bool failed = status != 0;
        running = true;
        held.unlock();
        const uint32_t result = failed ? 0 : Do(job);
        held.lock();
        running = false;
        first = (first + 1) % kRing;
        --queued;
        Note(job, result);
        done.notify_all();
    }
    // With the lock held, until `ready`: the next job when no one is doing
    // one, else a wait for the one being done.
    template <typename Ready>
    void HelpUntil(std::unique_lock<std::mutex>& held, Ready ready) {
        bool helped = false;
        while (!ready()) {
            if (queued > 0 && !running) {
                DoFirst(held);
                helped = true;
            } else {
                done.wait(held);
            }
        }
        // The thread, woken while this one did a job, found nothing it could
        // take and waits again: it is woken for the jobs left.
        if (helped && queued > 0) work.notify_one();
    }
};

namespace {

void RunWriter(std::shared_ptr<CWriteBehindFile::Shared> shared) {
    CWriteBehindFile::Shared& s = *shared;
    std::unique_lock<std::mutex> held(s.lock);
    for (;;) {
        s.work.wait(held, [&s] { return (s.queued > 0 && !s.running) || (s.ending && s.queued == 0); });
        if (s.queued == 0) return;
        s.DoFirst(held);
    }
}

}  // namespace

// With one processor the thread could only take turns with the caller.
CWriteBehindFile::CWriteBehindFile(CBufferedFileStream* file)
    : m_shared(std::make_shared<Shared>(file)), m_inline(OsUsableProcessorCount() < 2) {}

CWriteBehindFile::~CWriteBehindFile() { Finish(); }

void CWriteBehindFile::Append(const uint8_t* block, int32_t count) {
    Job job{};
    job.block = block;
    job.count = count;
    Give(job);
}

void CWriteBehindFile::Change(int32_t position, const uint8_t* bytes, int32_t count) {
    Job job{};
    job.position = position;
    job.count = count < 0 ? 0 : count > kMaxChange ? kMaxChange : count;
    std::memcpy(job.bytes, bytes, size_t(job.count));
    Give(job);
}

void CWriteBehindFile::Build(uint8_t* to, int32_t count, Builder build, const void* context) {
    Job job{};
    job.count = count;
    job.build = build;
    job.to = to;
    job.context = context;
    Give(job);
}

void CWriteBehindFile::Give(const Job& job) {
    Shared& s = *m_shared;
    if (!m_started && !m_inline) {
        try {
            std::thread(RunWriter, m_shared).detach();
            m_started = true;
        } catch (const std::exception&) {
            m_inline = true;  // no thread to be had: the caller writes
        }
    }
    if (m_inline) {
        if (job.block) ++s.blocksGiven;
        s.Note(job, s.status == 0 ? s.Do(job) : 0);
        return;
    }
    {
        std::unique_lock<std::mutex> held(s.lock);
        s.HelpUntil(held, [&s] { return s.queued < Shared::kRing; });
        s.ring[(s.first + s.queued) % Shared::kRing] = job;
        ++s.queued;
        if (job.block) ++s.blocksGiven;
    }
    // The thread is woken for blocks only: a wake is a system call when it
    // waits, and the changes and builds before a block are done with it.
    if (job.block) s.work.notify_one();
}

int64_t CWriteBehindFile::BlocksWaiting() {
    if (!m_started) return 0;
    Shared& s = *m_shared;
    std::lock_guard<std::mutex> held(s.lock);
    return s.blocksGiven - s.blocksDone;
}

void CWriteBehindFile::WaitForBlocks(int64_t blocks) {
    if (!m_started) return;  // every block was written when it was handed over
    Shared& s = *m_shared;
    std::unique_lock<std::mutex> held(s.lock);
    if (blocks > s.blocksGiven) blocks = s.blocksGiven;
    s.HelpUntil(held, [&s, blocks] { return s.blocksDone >= blocks; });
}

uint32_t CWriteBehindFile::Finish() {
    Shared& s = *m_shared;
    if (m_started) {
        {
            std::unique_lock<std::mutex> held(s.lock);
            s.HelpUntil(held, [&s] { return s.queued == 0 && !s.running; });
            s.ending = true;
        }
        s.work.notify_one();
        m_started = false;
    }
    m_inline = true;
    return s.status;
}
