#include "runtime/io/write_behind_file.h"

#include "runtime/io/buffered_file_stream.h"

#include <cstring>
#include <exception>

CWriteBehindFile::CWriteBehindFile(CBufferedFileStream* file) : m_file(file) {}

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
    if (!m_started && !m_inline) {
        try {
            m_thread = std::thread([this] { Run(); });
            m_started = true;
        } catch (const std::exception&) {
            m_inline = true;  // no thread to be had: the caller writes
        }
    }
    if (m_inline) {
        const uint32_t status = m_status == 0 ? Do(job) : 0;
        if (m_status == 0) m_status = status;
        if (job.block) ++m_blocksGiven, ++m_blocksDone;
        return;
    }
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [this] { return m_queued < kRing; });
        m_ring[(m_first + m_queued) % kRing] = job;
        ++m_queued;
        if (job.block) ++m_blocksGiven;
    }
    m_work.notify_one();
}

uint32_t CWriteBehindFile::Do(const Job& job) {
    if (job.build) {
        job.build(job.to, job.count, job.context);
        return 0;
    }
    return job.block ? m_file->WriteDirect(job.block, job.count) : m_file->Overwrite(job.position, job.bytes, job.count);
}

// After a failure the rest is dropped: the file is incomplete either way,
// and a failing disk is not asked again for every block.
void CWriteBehindFile::Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_work.wait(lock, [this] { return m_queued > 0 || m_ending; });
        if (m_queued == 0) return;
        const Job job = m_ring[m_first];
        const bool failed = m_status != 0;
        lock.unlock();
        const uint32_t status = failed ? 0 : Do(job);
        lock.lock();
        if (m_status == 0) m_status = status;
        m_first = (m_first + 1) % kRing;
        --m_queued;
        if (job.block) ++m_blocksDone;
        m_done.notify_all();
    }
}

void CWriteBehindFile::WaitForBlocks(int64_t blocks) {
    if (!m_started) return;  // every block was written when it was handed over
    std::unique_lock<std::mutex> lock(m_lock);
    if (blocks > m_blocksGiven) blocks = m_blocksGiven;
    m_done.wait(lock, [this, blocks] { return m_blocksDone >= blocks; });
}

uint32_t CWriteBehindFile::Finish() {
    if (m_started) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_ending = true;
        }
        m_work.notify_one();
        m_thread.join();
        m_started = false;
    }
    m_inline = true;
    return m_status;
}
