/*
 * Implements BrowseURL without calling the platform directly. BrowseUrl normalises and splits the
 * URL only to check it, then tries the launcher's shell open. If that fails, it looks up the
 * scheme's open command under the classes root through ClassesDefault and starts
 * FallbackCommandLine's quoted line through the launcher. kSchemes gives each known scheme its
 * kind and default port.
 */
#include "scriptsys/url_launch.h"

#include "scriptsys/os_registry.h"
#include "scriptsys/registry_values.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The prefix must be lower-case, because only the bytes of text are folded.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct CSchemeInfo {
    const char* name;
    CUrlScheme kind;
    uint32_t port;
};
const CSchemeInfo kSchemes[] = {
    {"ftp", kUrlSchemeFtp, 21},    {"gopher", kUrlSchemeGopher, 70}, {"http", kUrlSchemeHttp, 80},
    {"https", kUrlSchemeHttps, 443}, {"file", kUrlSchemeFile, 0},    {"news", kUrlSchemeNews, 119},
    {"mailto", kUrlSchemeMailto, 25},
};

// A letter first, then letters, digits, '+', '-' or '.'; "1http" and the empty text fail.
bool ValidScheme(const std::string& scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) return false;
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

// The default value of a classes-root key, as text; empty when missing.
std::string ClassesDefault(const std::string& key) {
    OsRegKey handle = 0;
    // Failing to open the key gives the empty text, which callers take as not found.
    if (!OsRegOpenKey(OsRegRootKey(kRegRootClasses), key.c_str(), kRegAccessRead, &handle)) return "";
    uint32_t type = 0;
    std::vector<uint8_t> data;
    std::string text;
    // The key's default value is queried with a null name, and only the two string types count.
    if (OsRegQueryValue(handle, nullptr, &type, &data) && (type == kRegSz || type == kRegExpandSz))
        text = RegistryText(data);
    OsRegCloseKey(handle);
    return text;
}

}  // namespace

std::string NormaliseUrl(const std::string& url) {
    std::string copy = url;
    if (!StartsWithNoCase(url, "mailto:") && url.find("://") == std::string::npos) copy = "http://" + url;
    std::string out;
    for (unsigned char c : copy) {
        // Blanks, control bytes, bytes from 0x7F up, quotes and angle brackets become %XX; a space
        // becomes %20.
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool SplitUrl(const std::string& url, CUrlParts* parts) {
    *parts = CUrlParts();
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    parts->scheme = url.substr(0, colon);
    if (!ValidScheme(parts->scheme)) return false;
    const std::string scheme = Lower(parts->scheme);
    // Compared lower-case, so "HTTP" gets the http kind and port 80; an unknown scheme keeps the
    // other kind and port 0.
    for (const CSchemeInfo& info : kSchemes)
        if (scheme == info.name) {
            parts->kind = info.kind;
            parts->port = info.port;
        }
    if (url.compare(colon + 1, 2, "//") != 0) {
        // An opaque URL ("mailto:someone@example.org"): no host.
        parts->path = url.substr(colon + 1);
        // Without "//" after the colon, only mailto and news are accepted.
        return parts->kind == kUrlSchemeMailto || parts->kind == kUrlSchemeNews;
    }
    const size_t start = colon + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    std::string authority = url.substr(start, end - start);
    parts->path = url.substr(end);
    // rfind: the last '@' ends the login, so any earlier '@' stays part of the login.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        const std::string login = authority.substr(0, at);
        const size_t split = login.find(':');
        parts->user = login.substr(0, split);
        if (split != std::string::npos) parts->password = login.substr(split + 1);
        authority.erase(0, at + 1);
    }
    // The port is taken from after the last ':' of the host part: "host:8080" gives 8080, while
    // "host:" or "host:80a" fails.
    const size_t portAt = authority.rfind(':');
    if (portAt != std::string::npos) {
        const std::string digits = authority.substr(portAt + 1);
        // More than five digits is refused before summing, so the uint32_t cannot overflow.
        if (digits.empty() || digits.size() > 5) return false;
        uint32_t port = 0;
        for (char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            port = port * 10 + static_cast<uint32_t>(c - '0');
        }
        if (port > 65535) return false;
        parts->port = port;
        authority.erase(portAt);
    }
    parts->host = authority;
    return !parts->host.empty() || parts->kind == kUrlSchemeFile;
}

std::string AssociationKey(const CUrlParts& parts) {
    switch (parts.kind) {
    case kUrlSchemeFtp: return ".htm";
    case kUrlSchemeNews: return "news";
    case kUrlSchemeMailto: return "mailto";
    default: return parts.scheme;
    }
}

std::string FallbackCommandLine(const std::string& command, const std::string& url) {
    std::string line = command;
    const size_t quoted = line.find("\"%1");
    const size_t bare = line.find("%1");
    // A quote is cut only when it directly precedes %1: 'app.exe "%1"' becomes 'app.exe ', and the
    // trailing blank is then trimmed.
    if (quoted != std::string::npos && quoted + 1 == bare)
        line.erase(quoted);
    else if (bare != std::string::npos)
        line.erase(bare);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += " \"";
    // No quote survives inside the URL, so the quoted argument cannot end early.
    for (char c : url) {
        if (c == '"')
            line += "%22";
        else
            line += c;
    }
    line += '"';
    return line;
}

void BrowseUrl(const std::string& url, const CUrlLauncher& launcher) {
    CUrlParts parts;
    if (!SplitUrl(NormaliseUrl(url), &parts)) return;
    // The shell gets the URL as given, not the normalised copy; a result above 32 ends the work.
    if (launcher.shellOpen(url.c_str()) > 32) return;
    // The document class named by the scheme's key; a key that is itself the
    // class (a scheme key with its own open command) serves when the class
    // has none.
    const std::string key = AssociationKey(parts);
    std::string command;
    const std::string documentClass = ClassesDefault(key);
    // For example ".htm" names a class, whose "\shell\open\command" key holds the command.
    if (!documentClass.empty()) command = ClassesDefault(documentClass + "\\shell\\open\\command");
    if (command.empty()) command = ClassesDefault(key + "\\shell\\open\\command");
    if (command.empty()) return;
    launcher.startCommand(FallbackCommandLine(command, url).c_str());
}
