#pragma once
// CISerial: the script class "Serial", one serial port per object
// (scriptsys/os_serial.h) sending and receiving integers, doubles, strings
// and Binary buffers, raw or framed with a type and a length
// (scriptsys/serial_framing.h). Time-outs are per byte. Transmission failures
// are results (0, "", an empty Binary), never errors.
#include "runtime/classes/script_class.h"
#include "scriptsys/os_serial.h"

#include <string>

class CISerial : public CIBaseClassImpl {
public:
    static constexpr int32_t kModeRaw = 1;
    static constexpr int32_t kModeFramed = 2;

    explicit CISerial(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;

private:
    int32_t OpenPort();
    int32_t ClosePort();
    int32_t SetRate();
    int32_t GetRate();
    int32_t Send();
    int32_t ReceiveLong();
    int32_t ReceiveDouble();
    int32_t ReceiveString();
    int32_t ReceiveBinary();
    int32_t SetMode();
    int32_t GetMode();
    int32_t IsOpen();
    int32_t GetPortName();
    int32_t SetTimeOut();
    int32_t GetTimeOut();

    bool Framed() const { return m_mode == kModeFramed; }
    bool WriteAll(const void* data, uint32_t count);

    int32_t m_mode = kModeFramed;
    bool m_open = false;
    OsSerialPort m_port = kNoSerialPort;
    std::string m_name;
    int32_t m_timeOut = 5000;
};
