#pragma once
// Where INI values come from, behind one narrow interface so that readers of
// INI files run natively and under a fuzzer: a file through the platform's
// profile functions, or text held in memory.
#include <cstdint>
#include <map>
#include <string>

class CProfileLookup {
public:
    virtual ~CProfileLookup() {}
    // The value of key in section, at most maxChars characters, or the
    // default text when either is missing.
    virtual std::string Text(const char* section, const char* key, const char* defaultText, size_t maxChars) = 0;
    // The value read as a number (see IniIntOf), or the default when missing.
    virtual int32_t Int(const char* section, const char* key, int32_t defaultValue) = 0;
};

// An INI file read through the profile functions: every look-up reads the file.
class CProfileFileLookup : public CProfileLookup {
public:
    explicit CProfileFileLookup(std::string file) : m_file(std::move(file)) {}
    std::string Text(const char* section, const char* key, const char* defaultText, size_t maxChars) override;
    int32_t Int(const char* section, const char* key, int32_t defaultValue) override;

private:
    std::string m_file;
};

// INI text in memory, indexed once so that many look-ups stay cheap.
class CProfileTextLookup : public CProfileLookup {
public:
    explicit CProfileTextLookup(const std::string& text);
    std::string Text(const char* section, const char* key, const char* defaultText, size_t maxChars) override;
    int32_t Int(const char* section, const char* key, int32_t defaultValue) override;

private:
    const std::string* Find(const char* section, const char* key) const;
    std::map<std::string, std::string> m_values;  // by lower-case "section\nkey"
};
