// The Voice Text speech engine, an outside COM server, created per Voice.
// Its interfaces are declared here from the engine's published description
// (no header of it is used); only the methods called are named, the others
// keep their vtable slots.
#include "media/os_speech.h"

#include "media/voice_sink.h"

#include <windows.h>
#include <objbase.h>

#include <new>

namespace {

// The identifiers the engine publishes for its Voice Text object and
// interfaces (the wide-character forms).
const CLSID kClsidVoiceText = {0xF1DC95A0, 0x0BA7, 0x11CE, {0xA1, 0x66, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0x5C}};
const IID kIidVoiceText = {0xC4FE8740, 0xE093, 0x11CD, {0xA1, 0x66, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0x5C}};
const IID kIidVoiceTextAttributes = {0x6D5140C0, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};
const IID kIidVoiceTextDialogs = {0x9BE3F880, 0x8CA5, 0x11CE, {0xA1, 0x66, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0x5C}};
const IID kIidVoiceTextNotifySink = {0xFD3A2430, 0xE090, 0x11CD, {0xA1, 0x66, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0x5C}};

struct IVoiceTextSink : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AttribChanged(DWORD attribute) = 0;
    virtual HRESULT STDMETHODCALLTYPE Visual(WCHAR ipa, WCHAR engine, DWORD hints, void* mouth) = 0;
    virtual HRESULT STDMETHODCALLTYPE Speak(WCHAR* text, WCHAR* application, DWORD type) = 0;
    virtual HRESULT STDMETHODCALLTYPE SpeakingStarted() = 0;
    virtual HRESULT STDMETHODCALLTYPE SpeakingDone() = 0;
};

struct IVoiceText : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Register(const WCHAR* site, const WCHAR* application, IVoiceTextSink* sink,
                                               GUID sinkInterface, DWORD flags, void* siteInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE Speak(const WCHAR* text, DWORD flags, const WCHAR* tags) = 0;
    // StopSpeaking, AudioFastForward, AudioPause, AudioResume, AudioRewind follow.
};

struct IVoiceTextAttributes : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE DeviceGet(DWORD* device) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeviceSet(DWORD device) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnabledGet(DWORD* enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnabledSet(DWORD enabled) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsSpeaking(BOOL* speaking) = 0;
    // SpeedGet, SpeedSet, TTSModeGet, TTSModeSet follow.
};

// The COM face of a Voice's sink: it holds one reference to the sink and
// passes the two speaking notices on; nothing unwinds into the engine.
class CComVoiceSink final : public IVoiceTextSink {
public:
    explicit CComVoiceSink(CVoiceSink* sink) : m_sink(sink) { m_sink->AddRef(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidVoiceTextNotifySink)) {
            *out = static_cast<IVoiceTextSink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE AttribChanged(DWORD) override { return 0; }
    HRESULT STDMETHODCALLTYPE Visual(WCHAR, WCHAR, DWORD, void*) override { return 0; }
    HRESULT STDMETHODCALLTYPE Speak(WCHAR*, WCHAR*, DWORD) override { return 0; }
    HRESULT STDMETHODCALLTYPE SpeakingStarted() override {
        try {
            m_sink->SpeakingStarted();
        } catch (...) {
        }
        return 0;
    }
    HRESULT STDMETHODCALLTYPE SpeakingDone() override {
        try {
            m_sink->SpeakingDone();
        } catch (...) {
        }
        return 0;
    }

private:
    ~CComVoiceSink() { m_sink->Release(); }

    ULONG m_references = 0;
    CVoiceSink* m_sink;
};

// Widens text in the ANSI code page (at most capacity wide characters).
void Widen(const char* text, WCHAR* into, int capacity) {
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, into, capacity) == 0) into[0] = L'\0';
    into[capacity - 1] = L'\0';
}

class CComVoiceEngine : public CVoiceEngine {
public:
    int32_t Register(const char* applicationName, CVoiceSink* sink) override {
        if (m_main != nullptr) return E_FAIL;
        HRESULT result = CoCreateInstance(kClsidVoiceText, nullptr, CLSCTX_LOCAL_SERVER, kIidVoiceText,
                                          reinterpret_cast<void**>(&m_main));
        if (FAILED(result)) {
            m_main = nullptr;
            return result;
        }
        m_main->QueryInterface(kIidVoiceTextAttributes, reinterpret_cast<void**>(&m_attributes));
        m_main->QueryInterface(kIidVoiceTextDialogs, reinterpret_cast<void**>(&m_dialogs));
        WCHAR name[32];
        Widen(applicationName, name, 32);
        CComVoiceSink* face = new (std::nothrow) CComVoiceSink(sink);
        if (face == nullptr) return E_OUTOFMEMORY;
        face->AddRef();
        result = m_main->Register(nullptr, name, face, kIidVoiceTextNotifySink, 0, nullptr);
        face->Release();  // the engine keeps its own reference when it took the sink
        return result;
    }
    int32_t Speak(const char* text) override {
        if (m_main == nullptr) return E_NOINTERFACE;
        const int count = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        if (count <= 0) return E_FAIL;
        WCHAR* wide = new (std::nothrow) WCHAR[count];
        if (wide == nullptr) return E_OUTOFMEMORY;
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide, count);
        const HRESULT result = m_main->Speak(wide, 0, nullptr);
        delete[] wide;
        return result;
    }
    int32_t IsSpeaking() override {
        BOOL speaking = FALSE;
        if (m_attributes != nullptr) m_attributes->IsSpeaking(&speaking);
        return speaking ? 1 : 0;
    }
    void Release() override {
        if (m_attributes != nullptr) m_attributes->Release();
        if (m_dialogs != nullptr) m_dialogs->Release();
        if (m_main != nullptr) m_main->Release();
        m_attributes = nullptr;
        m_dialogs = nullptr;
        m_main = nullptr;
    }

private:
    IVoiceTextAttributes* m_attributes = nullptr;
    IUnknown* m_dialogs = nullptr;
    IVoiceText* m_main = nullptr;
};

class CWin32Speech : public COsSpeech {
public:
    // S_OK and S_FALSE both count one initialisation to end.
    bool Initialize() override { return SUCCEEDED(CoInitialize(nullptr)); }
    void Uninitialize() override { CoUninitialize(); }
    CVoiceEngine* NewEngine() override { return new (std::nothrow) CComVoiceEngine; }
    void Pause(uint32_t ms) override { Sleep(ms); }
};

}  // namespace

COsSpeech* PlatformSpeech() {
    static CWin32Speech speech;
    return &speech;
}
