/*
 * Plays one sound read from a stream through a device buffer. The layout is static when the whole
 * sound fits into at most two buffer-sizes and does not loop by count or without end; otherwise it
 * streams through a 1.2-second buffer that Service refills. Load opens the reader and chooses the
 * layout. Play creates the buffer, applies the stored settings and fills the buffer, then starts
 * the device, plus the service timer when streaming. Service follows the play cursor to advance
 * m_position and writes new data with Feed. After the end it counts down m_bytesToEnd until the
 * last data has played. Setters store first and reach the device only when a buffer exists.
 */
#include "media/sound_sample.h"

#include "media/os_sound.h"
#include "media/sound_levels.h"
#include "media/sound_manager.h"
#include "media/sound_shared.h"

#include <algorithm>
#include <cstring>

namespace {

// Every secondary buffer gets these flags; CreateBuffer adds 3D or pan control, and the static
// flag for whole sounds.
constexpr uint32_t kSecondaryFlags =
    kSoundBufferCursor2 | kSoundBufferGlobalFocus | kSoundBufferCtrlVolume | kSoundBufferCtrlFrequency;

// The service guard for one scope.
struct CServiceGuard {
    // The guard is not reentrant, so code that holds one must not call anything that takes it
    // again.
    CServiceGuard() { LockService(); }
    ~CServiceGuard() { UnlockService(); }
};

}  // namespace

CSoundSample::CSoundSample(CSoundManager* manager)
    : m_manager(manager), m_position(0), m_volume(1000), m_pan(0), m_frequency(0), m_loop(0), m_loopActive(0),
      m_loopCount(0), m_loopsLeft(0), m_playing(0), m_paused(0), m_isStatic(1), m_bufferSize(0), m_lastCursor(0),
      m_bytesToEnd(0), m_finished(0), m_endReached(0), m_buffer(nullptr), m_buffer3D(nullptr), m_want3D(0),
      m_minDistance(1.0f), m_maxDistance(1.0e9f), m_coneOutsideVolume(0), m_coneInside(360), m_coneOutside(360),
      m_coneAnglesSet(false), m_position3D{0, 0, 0}, m_coneOrientation{0, 0, 0}, m_velocity{0, 0, 0} {}

CSoundSample::~CSoundSample() {
    CSoundLock lock(SoundShared().lock);
    // Unlinks from the manager first, then stops and frees the buffers.
    m_manager->RemoveSample(this);
    if (m_playing || m_paused) Stop(1, 1);
    ReleaseBuffers();
}

int32_t CSoundSample::Load(CStream* stream, int32_t want3D) {
    // Both failures answer 2; CreateSample treats any nonzero answer as failure.
    if (OpenAudioReader(&m_reader, stream) != kAudioOk) return 2;
    if (ChooseLayout() != 0) return 2;
    m_want3D = want3D;
    return 0;
}

uint32_t CSoundSample::DataLength() { return m_reader.GetLength(); }

uint32_t CSoundSample::BytesPerSecond() {
    const CAudioFormat* f = m_reader.GetFormat();
    if (!f) return 0;
    // Integer division by 8 comes first. Example: 16-bit stereo at 44100 Hz gives 2 * 2 * 44100 =
    // 176400 bytes per second.
    return f->bitsPerSample / 8u * f->channels * f->samplesPerSec;
}

int32_t CSoundSample::ChooseLayout() {
    const CAudioFormat* f = m_reader.GetFormat();
    // Only format tag 1, plain PCM, is accepted.
    if (!f || f->formatTag != 1) return 2;
    // 1.2 seconds of sound: 176400 bytes per second gives 211680.
    m_bufferSize = static_cast<uint32_t>(static_cast<uint64_t>(BytesPerSecond()) * 120 / 100);
    const uint32_t length = DataLength();
    const bool endlessLoop = m_loop && m_loopCount == 0;
    // Example: at 176400 bytes per second the limit is 423360 bytes, so a 300000-byte sound that
    // does not loop goes static with a 300000-byte buffer. A counted or endless loop always
    // streams.
    if (static_cast<uint64_t>(length) < 2ull * m_bufferSize && m_loopsLeft == 0 && !endlessLoop) {
        m_isStatic = 1;
        m_bufferSize = length;
    } else {
        m_isStatic = 0;
    }
    return 0;
}

void CSoundSample::FillSilence(void* dest, uint32_t bytes) {
    const CAudioFormat* f = m_reader.GetFormat();
    // 8-bit PCM is unsigned, with silence at 0x80; wider samples are signed, with silence at 0.
    std::memset(dest, f && f->bitsPerSample == 8 ? 0x80 : 0x00, bytes);
}

// Up to bytes of data at dest, rewinding the reader while a loop goes on; the
// rest becomes silence and marks the end. Answers the data bytes written.
uint32_t CSoundSample::Feed(uint8_t* dest, uint32_t bytes) {
    uint32_t done = 0;
    bool rewound = false;
    while (done < bytes) {
        uint32_t got = 0;
        if (m_reader.Read(dest + done, bytes - done, &got) != kAudioOk) got = 0;
        done += got;
        if (done == bytes) break;
        // Zero bytes right after a rewind means the sound is empty, which ends the loop instead of
        // spinning.
        if (got == 0 && rewound) break;  // nothing to loop over
        if (!m_loopActive) break;
        // m_loopsLeft counts passes, and 0 means endless. With 3, the first end leaves 2 and
        // rewinds, the second leaves 1 and rewinds, and the third ends the loop: three plays in
        // all.
        if (m_loopsLeft != 0 && --m_loopsLeft == 0) m_loopActive = 0;
        if (!m_loopActive) break;
        m_reader.Rewind();
        // A new pass starts the data at byte 0.
        m_position = 0;
        rewound = true;
    }
    if (done < bytes) {
        FillSilence(dest + done, bytes - done);
        // m_endReached makes Service write silence and count m_bytesToEnd down.
        m_endReached = 1;
    }
    return done;
}

int32_t CSoundSample::FillBuffer() {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (m_buffer->Lock(0, m_bufferSize, &p1, &n1, &p2, &n2) != 0) return 0;
    if (m_isStatic) {
        // A length that is an estimate may deliver less: the rest is silence.
        uint32_t got = 0;
        if (m_reader.Read(p1, n1, &got) != kAudioOk) got = 0;
        if (got < n1) FillSilence(static_cast<uint8_t*>(p1) + got, n1 - got);
    } else {
        const uint32_t data = Feed(static_cast<uint8_t*>(p1), n1);
        // The data bytes in front of the silence are what Service counts down before it stops.
        if (m_endReached) m_bytesToEnd = data;
    }
    m_buffer->Unlock(p1, n1, p2, n2);
    // Service and GetPosition measure cursor movement from this mark.
    m_lastCursor = 0;
    return 1;
}

void CSoundSample::ReleaseBuffers() {
    delete m_buffer3D;
    m_buffer3D = nullptr;
    delete m_buffer;
    m_buffer = nullptr;
}

int32_t CSoundSample::CreateBuffer() {
    COsSoundDevice* device = SoundShared().device;
    const CAudioFormat* format = m_reader.GetFormat();
    if (!device || !format) return 0;
    const uint32_t layout = m_isStatic ? uint32_t(kSoundBufferStatic) : 0u;
    // 3D is tried only when the manager has a listener.
    if (m_want3D && m_manager->Listener()) {
        if (device->CreateBuffer(kSecondaryFlags | kSoundBufferCtrl3D | layout, m_bufferSize, format, &m_buffer) == 0 &&
            m_buffer) {
            m_buffer3D = m_buffer->Query3D();
            // Without the 3D interface the buffer is kept and plays plain, and ApplySettings then
            // sets its pan.
            if (!m_buffer3D) m_want3D = 0;
            return 1;
        }
        m_buffer = nullptr;  // stereo buffers refuse 3D: play it plain
    }
    // The wish is cleared, so the 3D setters answer 0 from here on.
    m_want3D = 0;
    if (device->CreateBuffer(kSecondaryFlags | kSoundBufferCtrlPan | layout, m_bufferSize, format, &m_buffer) != 0 ||
        !m_buffer) {
        m_buffer = nullptr;
        return 0;
    }
    return 1;
}

void CSoundSample::RaisePrimaryFormat() {
    COsSoundBuffer* primary = m_manager->PrimaryBuffer();
    const CAudioFormat* own = m_reader.GetFormat();
    // Skipped while any sample of any open manager is active.
    if (!primary || !own || AnySampleActive()) return;
    CAudioFormat f{};
    if (primary->GetFormat(&f) != 0) return;
    // The primary format is only ever raised. Example: primary 8-bit 22050 Hz mono and sample
    // 16-bit 44100 Hz mono give 16-bit 44100 Hz mono, with blockAlign 2 and 88200 bytes per
    // second.
    if (own->bitsPerSample <= f.bitsPerSample && own->samplesPerSec <= f.samplesPerSec && own->channels <= f.channels)
        return;
    f.bitsPerSample = std::max(f.bitsPerSample, own->bitsPerSample);
    f.samplesPerSec = std::max(f.samplesPerSec, own->samplesPerSec);
    f.channels = std::max(f.channels, own->channels);
    f.blockAlign = static_cast<uint16_t>(f.bitsPerSample / 8 * f.channels);
    f.avgBytesPerSec = f.blockAlign * f.samplesPerSec;
    primary->SetFormat(f);
}

void CSoundSample::ApplySettings() {
    m_buffer->SetVolume(VolumeToAttenuation(m_volume));
    if (!m_buffer3D) m_buffer->SetPan(PanToDevicePan(m_pan));
    if (m_frequency) m_buffer->SetFrequency(m_frequency);
    if (!m_buffer3D) return;
    // The cone volume maps linearly, 10 hundredths of a decibel per step: 0 gives -10000, 500
    // gives -5000 and 1000 gives 0.
    m_buffer3D->SetConeOutsideVolume(10 * m_coneOutsideVolume - 10000);
    m_buffer3D->SetMaxDistance(m_maxDistance);
    m_buffer3D->SetMinDistance(m_minDistance);
    m_buffer3D->SetPosition(m_position3D[0], m_position3D[1], m_position3D[2]);
    // y is negated, as for the listener orientation.
    m_buffer3D->SetConeOrientation(m_coneOrientation[0], -m_coneOrientation[1], m_coneOrientation[2]);
    m_buffer3D->SetVelocity(m_velocity[0], m_velocity[1], m_velocity[2]);
    // Cone angles are sent only after SetConeAngles; until then the buffer keeps the device's own
    // angles.
    if (m_coneAnglesSet) m_buffer3D->SetConeAngles(m_coneInside, m_coneOutside);
}

int32_t CSoundSample::Play() {
    CSoundLock lock(SoundShared().lock);
    if (!m_manager->EnsureDevice()) return 0;
    // Stopping with release frees the buffers, so replaying a sound that is active builds a new
    // buffer.
    if (m_playing || m_paused) Stop(1, 0);
    m_reader.Rewind();
    m_loopActive = m_loop;
    m_loopsLeft = m_loopCount;
    // A counted loop has to stream, so the static buffer is dropped and the layout is chosen again
    // now that m_loopsLeft is set.
    if (m_isStatic && m_loopActive && m_loopCount != 0) {
        ReleaseBuffers();  // a counted loop streams
        ChooseLayout();
    }
    // A static sample keeps the place SetPosition gave it while playing: it
    // starts there again (its buffer holds the whole sound).
    if (!m_isStatic) m_position = 0;
    // A buffer kept from a stop without release is reused.
    if (!m_buffer && !CreateBuffer()) return 0;
    m_endReached = 0;
    m_bytesToEnd = 0;
    m_finished = 0;
    int32_t filled;
    {
        CServiceGuard guard;
        RaisePrimaryFormat();
        ApplySettings();
        filled = FillBuffer();
        if (!filled) ReleaseBuffers();
        m_finished = 0;
    }
    if (!filled) return 0;
    if (m_isStatic) {
        m_buffer->SetCurrentPosition(m_position);
        // A static buffer loops in the device only for an endless loop, since counted loops
        // stream.
        m_buffer->Play(m_loopActive != 0);
    } else {
        // Without the timer nothing would refill the buffer, so the start is undone.
        if (!StartServiceTimer()) {
            Stop(1, 0);
            return 0;
        }
        m_buffer->SetCurrentPosition(0);
        // A streaming buffer always loops in the device; Service writes ahead of the cursor and
        // stops it at the end.
        m_buffer->Play(true);
    }
    m_paused = 0;
    m_playing = 1;
    return 1;
}

void CSoundSample::Stop(int32_t release, int32_t guard) {
    CSoundLock lock(SoundShared().lock);
    // guard 0 skips both the service guard and the idle-timer check. SetPosition passes 0 while it
    // already holds the guard.
    if (guard) LockService();
    if (m_buffer) {
        m_buffer->Stop();
        m_playing = 0;
        m_paused = 0;
        if (release) ReleaseBuffers();
    }
    if (guard) {
        UnlockService();
        StopServiceTimerIfIdle();
    }
}

int32_t CSoundSample::Pause() {
    CSoundLock lock(SoundShared().lock);
    if (m_paused || !m_buffer) return 0;
    uint32_t status = 0;
    // Only a buffer the device reports as playing can pause, so a static sound that has finished
    // answers 0.
    if (m_buffer->GetStatus(&status) != 0 || !(status & kSoundStatusPlaying)) return 0;
    m_buffer->Stop();
    m_paused = 1;
    m_playing = 0;
    return 1;
}

int32_t CSoundSample::Resume() {
    CSoundLock lock(SoundShared().lock);
    if (!m_paused) return 0;
    m_paused = 0;
    // A streaming buffer is always replayed looping.
    if (m_buffer) m_buffer->Play(m_loopActive || !m_isStatic);
    m_playing = 1;
    return 0;
}

int32_t CSoundSample::IsPlaying() {
    CSoundLock lock(SoundShared().lock);
    // For a streaming sample, Service keeps m_playing up to date and clears it at the end.
    if (!m_isStatic) return m_playing;
    // The assignment clears the flag and answers 0 at once.
    if (!m_buffer) return m_playing = 0;
    if (!m_manager->EnsureDevice()) return 0;
    uint32_t status = 0;
    // For a static sample, the device's status shows when it has finished, which sets m_finished.
    if (m_playing && m_buffer->GetStatus(&status) == 0 && !(status & kSoundStatusPlaying)) {
        m_finished = 1;
        m_playing = 0;
    }
    return m_playing;
}

int32_t CSoundSample::IsCompleted() {
    CSoundLock lock(SoundShared().lock);
    if (!m_isStatic) return m_finished;
    // IsPlaying refreshes m_finished for a static sample before it is read.
    if (IsPlaying() || m_paused) return 0;
    return m_finished;
}

int32_t CSoundSample::IsLooping() {
    CSoundLock lock(SoundShared().lock);
    // On the last counted pass this already answers 0.
    return m_loopsLeft == 1 ? 0 : m_loopActive;
}

int32_t CSoundSample::GetLoopCount() {
    CSoundLock lock(SoundShared().lock);
    // While the sample is active, the pass now playing is not counted: 3 left while playing
    // answers 2.
    if ((m_playing || m_paused) && m_loopsLeft != 0) return static_cast<int32_t>(m_loopsLeft - 1);
    return static_cast<int32_t>(m_loopsLeft);
}

void CSoundSample::SetLoop(int32_t loop, uint32_t count) {
    CSoundLock lock(SoundShared().lock);
    m_loop = m_loopActive = loop ? 1 : 0;
    m_loopCount = m_loopsLeft = count;
    // An endless loop makes ChooseLayout pick streaming; counted loops are switched over in Play.
    if (m_isStatic && loop && count == 0) {
        Stop(1, 1);  // an endless loop streams
        ChooseLayout();
    }
}

int32_t CSoundSample::SetVolume(int32_t volume) {
    CSoundLock lock(SoundShared().lock);
    m_volume = std::min(1000, std::max(0, volume));
    // Without a buffer the value is only stored, and ApplySettings sends it on the next Play.
    if (!m_buffer) return 1;
    if (!m_manager->EnsureDevice() || !m_buffer) return 0;
    return m_buffer->SetVolume(VolumeToAttenuation(m_volume)) == 0;
}

int32_t CSoundSample::SetPan(int32_t pan) {
    CSoundLock lock(SoundShared().lock);
    m_pan = std::min(1000, std::max(-1000, pan));
    // A 3D buffer is made without pan control.
    if (!m_buffer || m_buffer3D) return 1;
    if (!m_manager->EnsureDevice() || !m_buffer) return 0;
    return m_buffer->SetPan(PanToDevicePan(m_pan)) == 0;
}

int32_t CSoundSample::SetFrequency(uint32_t hz) {
    CSoundLock lock(SoundShared().lock);
    m_frequency = ClampFrequency(hz);
    if (!m_buffer) return 1;
    if (!m_manager->EnsureDevice() || !m_buffer) return 0;
    // 0 hands the buffer back to the format's own rate.
    return m_buffer->SetFrequency(m_frequency) == 0;
}

uint32_t CSoundSample::GetFrequency() {
    const CAudioFormat* f = m_reader.GetFormat();
    return m_frequency ? m_frequency : (f ? f->samplesPerSec : 0);
}

uint32_t CSoundSample::GetPosition() {
    CSoundLock lock(SoundShared().lock);
    if (!m_playing || !m_buffer) return m_position;
    uint32_t status = 0, cursor = 0;
    if (m_buffer->GetStatus(&status) != 0 || m_buffer->GetPlayCursor(&cursor) != 0) return m_position;
    // An unmoved cursor on a buffer that is not lost leaves the stored position.
    if (cursor == m_lastCursor && !(status & kSoundStatusLost)) return m_position;
    uint64_t at;
    if (m_isStatic)
        at = cursor;
    else
        at = m_position + (cursor >= m_lastCursor ? cursor - m_lastCursor : m_bufferSize - m_lastCursor + cursor);
    return static_cast<uint32_t>(std::min<uint64_t>(at, DataLength()));
}

int32_t CSoundSample::SetPosition(uint32_t bytes) {
    CSoundLock lock(SoundShared().lock);
    bytes = std::min(bytes, DataLength());
    CServiceGuard guard;
    // A static buffer holds the whole sound, so seeking it only moves the device cursor.
    if (m_isStatic) {
        if (m_playing && m_buffer) {
            m_position = bytes;
            m_buffer->SetCurrentPosition(bytes);
        }
        return 1;
    }
    const bool wasPlaying = m_playing != 0;
    // A streaming sample stops without release, seeks the reader and refills from the new place.
    if (wasPlaying) Stop(0, 0);
    m_position = bytes;
    m_reader.Seek(bytes);
    // A paused sample is refilled but stays stopped until Resume.
    if ((wasPlaying || m_paused) && m_buffer) {
        // Resumes from the new place; the loop state stays as it was.
        m_endReached = 0;
        m_bytesToEnd = 0;
        m_finished = 0;
        if (!FillBuffer()) {
            ReleaseBuffers();
            m_playing = m_paused = 0;
            return 0;
        }
        m_buffer->SetCurrentPosition(0);
        if (wasPlaying) {
            m_buffer->Play(true);
            m_playing = 1;
        }
    }
    return 1;
}

int32_t CSoundSample::SetPositionMs(int32_t ms) {
    CSoundLock lock(SoundShared().lock);
    const CAudioFormat* f = m_reader.GetFormat();
    if (!f) return 0;
    // Example: 3 ms at 176400 bytes per second is 529.2, which becomes 529, and trimming to a
    // blockAlign of 4 leaves 528.
    const double wanted = std::max(0, ms) * 0.001 * BytesPerSecond();
    uint32_t bytes = static_cast<uint32_t>(std::min<double>(wanted, DataLength()));
    // Trimming to a whole frame keeps the channels and the sample bytes in step.
    if (f->blockAlign) bytes -= bytes % f->blockAlign;
    return SetPosition(bytes);
}

int32_t CSoundSample::GetPositionMs() {
    const uint32_t rate = BytesPerSecond();
    // Bytes divided by bytes per millisecond.
    return rate ? static_cast<int32_t>(GetPosition() / (rate * 0.001)) : 0;
}

int32_t CSoundSample::GetDurationMs() {
    const uint32_t rate = BytesPerSecond();
    return rate ? static_cast<int32_t>(DataLength() / (rate * 0.001)) : 0;
}

void CSoundSample::Service() {
    // Only a streaming sample that is playing and not yet finished is serviced.
    if (m_isStatic || !m_playing || m_finished || !m_buffer) return;
    bool restored = false;
    uint32_t status = 0;
    // A lost buffer is restored and refilled from offset 0.
    if (m_buffer->GetStatus(&status) == 0 && (status & kSoundStatusLost)) {
        if (m_buffer->Restore() != 0) return;
        m_lastCursor = 0;
        restored = true;
    }
    uint32_t cursor = 0;
    if (m_buffer->GetPlayCursor(&cursor) != 0) return;
    // Nothing has played since the last refill.
    if (cursor == m_lastCursor && !restored) return;
    // All data after the end mark has played, so the sample stops with its position at the end.
    if (m_endReached && m_bytesToEnd == 0) {
        m_finished = 1;
        m_buffer->Stop();
        m_position = DataLength();
        m_playing = 0;
        return;
    }
    const uint32_t delta = cursor >= m_lastCursor ? cursor - m_lastCursor : m_bufferSize - m_lastCursor + cursor;
    m_position = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(m_position) + delta, DataLength()));
    // After a restore a third of the buffer is written; otherwise exactly the span just played is
    // replaced.
    const uint32_t amount = restored ? 2 * m_bufferSize / 6 : delta;
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // Past the end only silence is written, while the count of data still to play shrinks by what
    // played.
    if (m_endReached) {
        m_bytesToEnd = m_bytesToEnd > delta ? m_bytesToEnd - delta : 0;
        if (m_buffer->Lock(m_lastCursor, amount, &p1, &n1, &p2, &n2) == 0) {
            FillSilence(p1, n1);
            if (p2) FillSilence(p2, n2);
            m_buffer->Unlock(p1, n1, p2, n2);
        }
    } else if (m_buffer->Lock(m_lastCursor, amount, &p1, &n1, &p2, &n2) == 0) {
        uint32_t data = Feed(static_cast<uint8_t*>(p1), n1);
        // The second locked span gets data only if the first did not reach the end.
        if (!m_endReached && p2) data += Feed(static_cast<uint8_t*>(p2), n2);
        else if (p2) FillSilence(p2, n2);
        m_buffer->Unlock(p1, n1, p2, n2);
        // What still plays: the older data ahead of the cursor, then what was just written.
        if (m_endReached) m_bytesToEnd = (m_lastCursor + m_bufferSize - cursor) % m_bufferSize + data;
    }
    // The write mark moves by the amount written. With the delta as that amount, 900 plus 200 in a
    // buffer of 1000 lands on cursor 100.
    m_lastCursor = (m_lastCursor + amount) % m_bufferSize;
    // A restored buffer starts again, looping.
    if (restored) m_buffer->Play(true);
}

int32_t CSoundSample::Rewind() {
    CSoundLock lock(SoundShared().lock);
    // An empty reader answers 0. The guard below keeps the tick off the reader while it rewinds.
    if (m_reader.IsEmpty()) return 0;
    CServiceGuard guard;
    return m_reader.Rewind();
}

// 3D settings: stored first; applied at once when the 3D buffer exists.
int32_t CSoundSample::Apply3D(int32_t (*call)(COsSound3DBuffer*, const CSoundSample*)) {
    if (!m_want3D || !m_manager->EnsureDevice()) return 0;
    // Without a 3D buffer yet, the value stays stored for ApplySettings in Play, and the answer is
    // 1.
    if (!m_buffer3D) return 1;
    return call(m_buffer3D, this) == 0;
}

// A lambda without captures becomes the plain function pointer Apply3D takes, and reads the stored
// fields through s.
#define TW_SAMPLE_3D(body) Apply3D([](COsSound3DBuffer* b, const CSoundSample* s) -> int32_t { return body; })

int32_t CSoundSample::Set3DPosition(float x, float y, float z) {
    CSoundLock lock(SoundShared().lock);
    if (!m_want3D) return 0;
    m_position3D[0] = x, m_position3D[1] = y, m_position3D[2] = z;
    return TW_SAMPLE_3D(b->SetPosition(s->m_position3D[0], s->m_position3D[1], s->m_position3D[2]));
}

int32_t CSoundSample::Set3DVelocity(float x, float y, float z) {
    CSoundLock lock(SoundShared().lock);
    if (!m_want3D) return 0;
    m_velocity[0] = x, m_velocity[1] = y, m_velocity[2] = z;
    return TW_SAMPLE_3D(b->SetVelocity(s->m_velocity[0], s->m_velocity[1], s->m_velocity[2]));
}

int32_t CSoundSample::SetConeOrientation(float x, float y, float z) {
    CSoundLock lock(SoundShared().lock);
    if (!m_want3D) return 0;
    m_coneOrientation[0] = x, m_coneOrientation[1] = y, m_coneOrientation[2] = z;
    return TW_SAMPLE_3D(b->SetConeOrientation(s->m_coneOrientation[0], -s->m_coneOrientation[1], s->m_coneOrientation[2]));
}

int32_t CSoundSample::SetDistances(float minDistance, float maxDistance) {
    CSoundLock lock(SoundShared().lock);
    if (!m_want3D) return 0;
    m_minDistance = std::min(1.0e9f, std::max(1.0f, minDistance));
    m_maxDistance = std::min(1.0e9f, std::max(1.0f, maxDistance));
    // A bitwise OR calls both setters every time; either failure makes the result nonzero.
    return TW_SAMPLE_3D(b->SetMaxDistance(s->m_maxDistance) | b->SetMinDistance(s->m_minDistance));
}

int32_t CSoundSample::SetConeOutsideVolume(int32_t volume) {
    CSoundLock lock(SoundShared().lock);
    if (!m_want3D) return 0;
    m_coneOutsideVolume = volume;
    return TW_SAMPLE_3D(b->SetConeOutsideVolume(10 * s->m_coneOutsideVolume - 10000));
}

int32_t CSoundSample::SetConeAngles(uint32_t inside, uint32_t outside) {
    CSoundLock lock(SoundShared().lock);
    if (!m_want3D) return 0;
    // Kept, so that a cone set before Play reaches the buffer Play makes.
    m_coneInside = inside;
    m_coneOutside = outside;
    m_coneAnglesSet = true;
    return TW_SAMPLE_3D(b->SetConeAngles(s->m_coneInside, s->m_coneOutside));
}
#undef TW_SAMPLE_3D

int32_t CSoundSample::GetDistances(float* minDistance, float* maxDistance) {
    CSoundLock lock(SoundShared().lock);
    if (!m_want3D) return 0;
    *minDistance = m_minDistance;
    *maxDistance = m_maxDistance;
    // Answers the stored values, not the device's.
    return 1;
}
