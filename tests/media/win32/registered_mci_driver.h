#pragma once
// An MCI driver registered for a test under a device name ("Sequencer",
// "CDAudio") and restored afterwards. Windows reads MCI drivers from MCI32,
// Wine from MCI: the tests set both.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace mci_test {

const char* const kMciKeys[] = {"Software\\Microsoft\\Windows NT\\CurrentVersion\\MCI32",
                                "Software\\Microsoft\\Windows NT\\CurrentVersion\\MCI"};

class RegisteredDriver {
public:
    RegisteredDriver(const char* key, const char* device, const std::string& driver) : m_device(device) {
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr) !=
            ERROR_SUCCESS) {
            m_key = nullptr;
            return;
        }
        DWORD size = sizeof m_old;
        m_hadOld = RegQueryValueExA(m_key, device, nullptr, nullptr, reinterpret_cast<BYTE*>(m_old), &size) ==
                   ERROR_SUCCESS;
        // Left behind by a run that died before restoring: there was none.
        if (m_hadOld && driver == m_old) m_hadOld = false;
        m_set = RegSetValueExA(m_key, device, 0, REG_SZ, reinterpret_cast<const BYTE*>(driver.c_str()),
                               DWORD(driver.size() + 1)) == ERROR_SUCCESS;
    }
    ~RegisteredDriver() {
        if (m_key == nullptr) return;
        if (m_hadOld)
            RegSetValueExA(m_key, m_device, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_old), DWORD(strlen(m_old) + 1));
        else
            RegDeleteValueA(m_key, m_device);
        RegCloseKey(m_key);
    }
    RegisteredDriver(const RegisteredDriver&) = delete;
    RegisteredDriver& operator=(const RegisteredDriver&) = delete;
    bool IsSet() const { return m_set; }

private:
    const char* m_device;
    HKEY m_key = nullptr;
    char m_old[MAX_PATH] = "";
    bool m_hadOld = false;
    bool m_set = false;
};

// The driver's log file (one command a line), read and emptied: the
// commands joined by "; ".
inline std::string TakeDriverLog(const std::string& path) {
    std::string all;
    std::string line;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) {
            if (c == '\r') continue;
            if (c != '\n') {
                line += char(c);
                continue;
            }
            all += (all.empty() ? "" : "; ") + line;
            line.clear();
        }
        std::fclose(f);
    }
    DeleteFileA(path.c_str());
    return all;
}

}  // namespace mci_test
