// The sound device over DirectSound, loaded at run time so that a machine
// without it still runs (with no sound), the multimedia timer, and the hidden
// window DirectSound's cooperative level needs.
#include "media/os_sound.h"

#include "runtime/package/os_module.h"
#include "runtime/win32/display_utils.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

namespace {

using DirectSoundCreateFn = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);

const char kSoundWindowClass[] = "SoundMgr_SoundClass";

// Copies only the base fields and forces cbSize to 0, so any extra format bytes the caller's
// format carries are never passed on to DirectSound.
WAVEFORMATEX ToWaveFormat(const CAudioFormat& f) {
    WAVEFORMATEX w{};
    w.wFormatTag = f.formatTag;
    w.nChannels = f.channels;
    w.nSamplesPerSec = f.samplesPerSec;
    w.nAvgBytesPerSec = f.avgBytesPerSec;
    w.nBlockAlign = f.blockAlign;
    w.wBitsPerSample = f.bitsPerSample;
    w.cbSize = 0;
    return w;
}

// HRESULT is a 32-bit value, so the cast keeps it unchanged: failures stay negative and S_OK stays
// 0, which matches the 0 the wrappers below return on success.
int32_t Code(HRESULT hr) { return static_cast<int32_t>(hr); }

// Owns the one reference it is given and releases it on destruction. Every setter passes
// DS3D_IMMEDIATE, so each change takes effect at once instead of waiting for a deferred-settings
// commit.
class CDs3DBuffer : public COsSound3DBuffer {
public:
    explicit CDs3DBuffer(IDirectSound3DBuffer* b) : m_b(b) {}
    ~CDs3DBuffer() override { m_b->Release(); }
    int32_t SetPosition(float x, float y, float z) override { return Code(m_b->SetPosition(x, y, z, DS3D_IMMEDIATE)); }
    int32_t SetVelocity(float x, float y, float z) override { return Code(m_b->SetVelocity(x, y, z, DS3D_IMMEDIATE)); }
    int32_t SetConeOrientation(float x, float y, float z) override {
        return Code(m_b->SetConeOrientation(x, y, z, DS3D_IMMEDIATE));
    }
    int32_t SetMinDistance(float d) override { return Code(m_b->SetMinDistance(d, DS3D_IMMEDIATE)); }
    int32_t SetMaxDistance(float d) override { return Code(m_b->SetMaxDistance(d, DS3D_IMMEDIATE)); }
    int32_t SetConeOutsideVolume(int32_t v) override { return Code(m_b->SetConeOutsideVolume(v, DS3D_IMMEDIATE)); }
    int32_t SetConeAngles(uint32_t inside, uint32_t outside) override {
        return Code(m_b->SetConeAngles(inside, outside, DS3D_IMMEDIATE));
    }

private:
    IDirectSound3DBuffer* m_b;
};

// Owns one listener reference, like CDs3DBuffer. Setters apply immediately and getters forward the
// caller's pointer straight to DirectSound.
class CDsListener : public COsSoundListener {
public:
    explicit CDsListener(IDirectSound3DListener* l) : m_l(l) {}
    ~CDsListener() override { m_l->Release(); }
    int32_t SetPosition(float x, float y, float z) override { return Code(m_l->SetPosition(x, y, z, DS3D_IMMEDIATE)); }
    int32_t SetVelocity(float x, float y, float z) override { return Code(m_l->SetVelocity(x, y, z, DS3D_IMMEDIATE)); }
    int32_t SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz) override {
        return Code(m_l->SetOrientation(fx, fy, fz, tx, ty, tz, DS3D_IMMEDIATE));
    }
    int32_t SetRolloffFactor(float v) override { return Code(m_l->SetRolloffFactor(v, DS3D_IMMEDIATE)); }
    int32_t SetDopplerFactor(float v) override { return Code(m_l->SetDopplerFactor(v, DS3D_IMMEDIATE)); }
    int32_t SetDistanceFactor(float v) override { return Code(m_l->SetDistanceFactor(v, DS3D_IMMEDIATE)); }
    int32_t GetRolloffFactor(float* v) override { return Code(m_l->GetRolloffFactor(v)); }
    int32_t GetDopplerFactor(float* v) override { return Code(m_l->GetDopplerFactor(v)); }
    int32_t GetDistanceFactor(float* v) override { return Code(m_l->GetDistanceFactor(v)); }

private:
    IDirectSound3DListener* m_l;
};

// Owns one buffer reference and maps DirectSound's DWORD and WAVEFORMATEX types onto the portable
// ones. Every method returns the HRESULT as a code.
class CDsBuffer : public COsSoundBuffer {
public:
    explicit CDsBuffer(IDirectSoundBuffer* b) : m_b(b) {}
    ~CDsBuffer() override { m_b->Release(); }
    // Only the playing and lost bits are carried over and other DirectSound status bits are
    // dropped. If the call fails, s stays 0, so the caller sees no status bits.
    int32_t GetStatus(uint32_t* status) override {
        DWORD s = 0;
        const HRESULT hr = m_b->GetStatus(&s);
        *status = (s & DSBSTATUS_PLAYING ? kSoundStatusPlaying : 0) | (s & DSBSTATUS_BUFFERLOST ? kSoundStatusLost : 0);
        return Code(hr);
    }
    // The write cursor is read but discarded, and only the play cursor reaches the caller.
    int32_t GetPlayCursor(uint32_t* cursor) override {
        DWORD play = 0, write = 0;
        const HRESULT hr = m_b->GetCurrentPosition(&play, &write);
        *cursor = play;
        return Code(hr);
    }
    int32_t SetCurrentPosition(uint32_t offset) override { return Code(m_b->SetCurrentPosition(offset)); }
    // The first two arguments are DirectSound's reserved value and priority, both 0. Looping maps
    // to DSBPLAY_LOOPING and otherwise the buffer plays once.
    int32_t Play(bool looping) override { return Code(m_b->Play(0, 0, looping ? DSBPLAY_LOOPING : 0)); }
    int32_t Stop() override { return Code(m_b->Stop()); }
    int32_t Restore() override { return Code(m_b->Restore()); }
    // The outputs are cleared first so a failed Lock leaves null pointers and zero counts. The
    // second pointer and count describe the wrapped part when the locked range runs past the end
    // of the circular buffer.
    int32_t Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2) override {
        DWORD a = 0, b = 0;
        *p1 = *p2 = nullptr;
        const HRESULT hr = m_b->Lock(offset, bytes, p1, &a, p2, &b, 0);
        *n1 = a;
        *n2 = b;
        return Code(hr);
    }
    int32_t Unlock(void* p1, uint32_t n1, void* p2, uint32_t n2) override { return Code(m_b->Unlock(p1, n1, p2, n2)); }
    int32_t SetVolume(int32_t v) override { return Code(m_b->SetVolume(v)); }
    int32_t SetPan(int32_t p) override { return Code(m_b->SetPan(p)); }
    int32_t SetFrequency(uint32_t hz) override { return Code(m_b->SetFrequency(hz)); }
    int32_t GetFormat(CAudioFormat* f) override {
        WAVEFORMATEX w{};
        // Only sizeof(WAVEFORMATEX) bytes are requested, which is why extraSize is reported as 0
        // below. On failure the fields come from the zeroed struct.
        const HRESULT hr = m_b->GetFormat(&w, sizeof w, nullptr);
        f->formatTag = w.wFormatTag;
        f->channels = w.nChannels;
        f->samplesPerSec = w.nSamplesPerSec;
        f->avgBytesPerSec = w.nAvgBytesPerSec;
        f->blockAlign = w.nBlockAlign;
        f->bitsPerSample = w.wBitsPerSample;
        f->extraSize = 0;
        return Code(hr);
    }
    int32_t SetFormat(const CAudioFormat& f) override {
        const WAVEFORMATEX w = ToWaveFormat(f);
        return Code(m_b->SetFormat(&w));
    }
    // QueryInterface adds a reference that the new wrapper takes over. The caller owns the
    // returned object and gets null if the buffer has no 3D interface, for instance when it was
    // created without 3D control.
    COsSound3DBuffer* Query3D() override {
        IDirectSound3DBuffer* b = nullptr;
        if (FAILED(m_b->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b))) || !b) return nullptr;
        return new CDs3DBuffer(b);
    }
    COsSoundListener* QueryListener() override {
        IDirectSound3DListener* l = nullptr;
        if (FAILED(m_b->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&l))) || !l) return nullptr;
        return new CDsListener(l);
    }

private:
    IDirectSoundBuffer* m_b;
};

// Wraps one IDirectSound reference. Buffers it creates are independent objects that the caller
// owns.
class CDsDevice : public COsSoundDevice {
public:
    explicit CDsDevice(IDirectSound* d) : m_d(d) {}
    ~CDsDevice() override { m_d->Release(); }
    int32_t SetCooperativeLevel(void* window) override {
        // Priority level lets the caller change the primary buffer's format. The window handle is
        // usually the one from CreateHiddenWindow.
        return Code(m_d->SetCooperativeLevel(static_cast<HWND>(window), DSSCL_PRIORITY));
    }
    int32_t CreateBuffer(uint32_t flags, uint32_t bytes, const CAudioFormat* format, COsSoundBuffer** out) override {
        *out = nullptr;
        // w lives outside the if so the pointer stored in desc stays valid through
        // CreateSoundBuffer. With no format, lpwfxFormat stays null, as DirectSound expects for a
        // primary buffer.
        WAVEFORMATEX w{};
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = flags;
        desc.dwBufferBytes = bytes;
        if (format) {
            w = ToWaveFormat(*format);
            desc.lpwfxFormat = &w;
        }
        IDirectSoundBuffer* b = nullptr;
        const HRESULT hr = m_d->CreateSoundBuffer(&desc, &b, nullptr);
        // A success code that still yields no buffer becomes kSoundFailed. Any success code
        // returns 0.
        if (FAILED(hr) || !b) return FAILED(hr) ? Code(hr) : kSoundFailed;
        *out = new CDsBuffer(b);
        return 0;
    }

private:
    IDirectSound* m_d;
};

// Activation handed on to the next window: the hidden window never keeps it.
LRESULT CALLBACK SoundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only WA_ACTIVE is redirected. Click activation and the case with no following window fall
    // through to default handling.
    if (message == WM_ACTIVATE && LOWORD(wParam) == WA_ACTIVE) {
        if (HWND next = GetWindow(window, GW_HWNDNEXT)) {
            SetActiveWindow(next);
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class CDirectSound : public COsSound {
public:
    // Error boxes are suppressed only while DSOUND.DLL loads and the previous mode is restored. A
    // probe device is then created and released at once, so success means DirectSound can actually
    // open a device. Any failure unloads the library and clears m_create.
    bool OpenLibrary() override {
        const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        m_library = LoadLibraryA("DSOUND.DLL");
        SetErrorMode(mode);
        if (!m_library) return false;
        m_create = reinterpret_cast<DirectSoundCreateFn>(
            reinterpret_cast<void*>(GetProcAddress(m_library, "DirectSoundCreate")));
        IDirectSound* probe = nullptr;
        if (!m_create || FAILED(m_create(nullptr, &probe, nullptr)) || !probe) {
            CloseLibrary();
            return false;
        }
        probe->Release();
        return true;
    }
    void CloseLibrary() override {
        if (m_library) FreeLibrary(m_library);
        m_library = nullptr;
        m_create = nullptr;
    }
    int32_t CreateDevice(COsSoundDevice** device) override {
        *device = nullptr;
        // CreateDevice depends on a successful OpenLibrary before it.
        if (!m_create) return kSoundFailed;  // the library is not loaded
        IDirectSound* d = nullptr;
        const HRESULT hr = m_create(nullptr, &d, nullptr);
        if (FAILED(hr) || !d) return FAILED(hr) ? Code(hr) : kSoundFailed;
        *device = new CDsDevice(d);
        return 0;
    }
    void* CreateHiddenWindow() override {
        HINSTANCE instance = static_cast<HINSTANCE>(OsGetModuleInstance());
        if (!instance) instance = GetModuleHandleA(nullptr);
        // The class is registered once per process object. If registration fails, the next call
        // tries again.
        if (!m_classRegistered) {
            WNDCLASSEXA wc{};
            wc.cbSize = sizeof wc;
            wc.style = CS_OWNDC | CS_DBLCLKS;
            wc.lpfnWndProc = SoundWindowProc;
            wc.hInstance = instance;
            wc.lpszClassName = kSoundWindowClass;
            m_classRegistered = RegisterClassExA(&wc) != 0;
        }
        RECT desktop{};
        // The window is 10x10 at 50 pixels above and left of the virtual desktop's corner, so it
        // ends 40 pixels outside the desktop and is never seen even though it is WS_VISIBLE.
        // WS_EX_TOOLWINDOW keeps it off the taskbar.
        GetVirtualScreenRect(&desktop);
        return CreateWindowExA(WS_EX_TOOLWINDOW, kSoundWindowClass, "", WS_VISIBLE, desktop.left - 50, desktop.top - 50,
                               10, 10, nullptr, nullptr, instance, nullptr);
    }
    void DestroyHiddenWindow(void* window) override {
        if (window) DestroyWindow(static_cast<HWND>(window));
    }
    bool StartTimer(uint32_t periodMs, void (*tick)()) override {
        // Raises the system timer resolution to periodMs. If the event cannot be created, the
        // period is ended again so begin and end stay paired. For example, periodMs 20 fires tick
        // every 20 ms with 10 ms accuracy, on the multimedia timer's own thread.
        if (timeBeginPeriod(periodMs) != TIMERR_NOERROR) return false;
        m_period = periodMs;
        m_timer = timeSetEvent(periodMs, 10, TimerProc, reinterpret_cast<DWORD_PTR>(tick), TIME_PERIODIC);
        if (m_timer == 0) timeEndPeriod(periodMs);
        return m_timer != 0;
    }
    void StopTimer() override {
        if (!m_timer) return;
        timeKillEvent(m_timer);
        // timeEndPeriod must get the same value passed to timeBeginPeriod, which is why StartTimer
        // saved it in m_period.
        timeEndPeriod(m_period);
        m_timer = 0;
    }

private:
    // The tick function pointer travels through the event's user data, and this callback calls it
    // on each period.
    static void CALLBACK TimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
        reinterpret_cast<void (*)()>(user)();  // the tick catches its own exceptions
    }

    HMODULE m_library = nullptr;
    DirectSoundCreateFn m_create = nullptr;
    bool m_classRegistered = false;
    MMRESULT m_timer = 0;
    uint32_t m_period = 0;
};

}  // namespace

// Returns one function-local static shared by every caller. It is built on first use, and its
// library handle, timer and class flag persist for the whole process.
COsSound* PlatformOsSound() {
    static CDirectSound sound;
    return &sound;
}
